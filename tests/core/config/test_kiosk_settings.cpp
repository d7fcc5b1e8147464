/*
 * Tests how KioskSettings loads and saves the kiosk's configuration. It covers defaults, truth
 * values read from text, the control address's trailing slash, round trips, the staff PIN kept
 * only as a PBKDF2-SHA256 derivation, the token kept in a credential store, and the rights of the
 * settings file. Most tests go through the MemoryTokenStore member, which init resets along with a
 * fresh temporary settings file, and check the results through kioskStore() and the raw file text.
 * initTestCase points D-Bus at a bus that does not exist, so the real keychain store is
 * unreachable, and the fallback tests rely on that. HeldTokenStore and failureOf let a test look
 * at a save part-way through and catch a save that throws.
 */
#include "core/config/keychain_token_store.h"
#include "core/config/kiosk_settings.h"
#include "core/config/staff_pin.h"

#include "core/config/memory_token_store.h"
#include "demo_harness.h"
#include "kiosk_store.h"
#include "message_log.h"
#include "core/state/kiosk_controller.h"
#include "task_helpers.h"
#include "temp_settings.h"
#include "core/time/manual_scheduler.h"
#include "core/time/one_shot.h"
#include "test_main.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <exception>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// The PIN that load gives when no usable one is stored. The tests compare against it and never
// depend on its value.
const QString defaultPin = QString::fromUtf8(BuildConfig::defaultStaffPin);

// Writes keys straight into the kiosk's settings, bypassing KioskSettings, and syncs so that a
// following load reads them from disk.
void storeRaw(const QVariantMap &values)
{
    QSettings store = kioskStore();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        store.setValue(it.key(), it.value());
    store.sync();
}

// The raw stored text of one key, such as the derivation under staff_pin, rather than what load
// makes of it.
QString rawText(const QString &name)
{
    return kioskStore().value(name).toString();
}

// True only when no group or other bit is set and the owner can both read and write. For example,
// 0600 passes while 0640 and 0400 fail.
bool ownerOnly(const QString &path)
{
    constexpr auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const auto permissions = QFile::permissions(path);
    return (permissions & others) == 0 && permissions.testFlag(QFile::ReadOwner)
        && permissions.testFlag(QFile::WriteOwner);
}

// runTask() never returns when the task fails (the nested loop waits for an
// end that the exception skipped), so failures are caught inside the loop.
struct SaveFailure {
    // Null when the wrapped task completed without throwing.
    std::exception_ptr error;
};

// Turns a thrown exception into a returned value, so runTask on the wrapper always returns and the
// caller inspects error.
QCoro::Task<SaveFailure> failureOf(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        co_return SaveFailure{std::current_exception()};
    }
    co_return SaveFailure{};
}

// A credential store that holds every write and removal until the test lets
// it answer, so that the test can look at the file meanwhile.
class HeldTokenStore final : public TokenStore {
public:
    int waiting = 0;

    // Installs a fresh gate before settling the old one. Every held() call now waiting is
    // released, and writes started later wait again until the next answer.
    void answer() { std::exchange(m_gate, std::make_shared<OneShot<bool>>())->settle(true); }

    // Reads answer at once with notFound; only writes and removals are held.
    QCoro::Task<Result> read() override { co_return Result{Status::notFound, {}, {}}; }
    QCoro::Task<Result> write(QString) override { return held(); }
    QCoro::Task<Result> remove() override { return held(); }

private:
    QCoro::Task<Result> held()
    {
        // Counts the calls now suspended on a gate. Tests poll it to learn that the save has
        // reached the credential store.
        ++waiting;
        // Takes its own copy of the pointer, so the gate outlives answer() replacing m_gate while
        // this call is suspended.
        const std::shared_ptr<OneShot<bool>> gate = m_gate;
        co_await gate->future();
        --waiting;
        co_return Result{Status::ok, {}, {}};
    }

    // Shared because answer() swaps it out while suspended held() calls still await it.
    std::shared_ptr<OneShot<bool>> m_gate = std::make_shared<OneShot<bool>>();
};

// Checks every log entry. The failure message leaves the secret out, so a failing run does not
// print it either.
void noEntryContains(const MessageLog &log, const QString &secret)
{
    for (const auto &entry : log.entries())
        QVERIFY2(!entry.text.contains(secret), qPrintable(QStringLiteral("logged a secret")));
}

} // namespace

class TestKioskSettings : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempSettings> m_temp;
    // Stands in for the credential store. Tests set its token (an optional that is empty when
    // nothing is held) and its reachable flag directly.
    MemoryTokenStore m_tokens;

    QString fileText() const
    {
        QFile file(m_temp->fileName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }

    // A settings file as a person or an older installation wrote it.
    void writeFile(const QByteArray &text) const
    {
        // Creates the parent folder first, since at the start of a test neither the file nor its
        // folder may exist. Opening with Truncate replaces any earlier content.
        const QString path = m_temp->fileName();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // Both helpers go through m_tokens. The keychain-file tests, by contrast, use KioskSettings'
    // default store.
    KioskSettings load() { return runTask(KioskSettings::load(m_tokens)); }
    void save(const KioskSettings &settings) { runTask(settings.save(m_tokens)); }

private slots:
    void initTestCase()
    {
        // The real credential store must not be reachable from this process,
        // so the fallback is exercised and no developer keyring is touched.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvane-kiosk-test-bus");
#ifdef Q_OS_UNIX
        // The usual umask, under which a file made without care is readable
        // by every user; the test must not pass only because the machine
        // running it is strict.
        umask(022);
#endif
    }

    void init()
    {
        m_temp = std::make_unique<TempSettings>();
        // A fresh store for each test, so a token or reachable=false set in one test does not
        // carry into the next.
        m_tokens = MemoryTokenStore();
    }

    void cleanup() { m_temp.reset(); }

    void emptyStoreGivesDefaults()
    {
        const KioskSettings settings = load();
        QCOMPARE(settings.controlUrl, QStringLiteral("http://127.0.0.1:7420/"));
        QCOMPARE(settings.token, QString());
        QCOMPARE(settings.demo, false);
        QCOMPARE(settings.preview, false);
        QCOMPARE(settings.staffPin, defaultPin);
        QCOMPARE(settings.languageOverride, std::nullopt);
        QCOMPARE(settings.themeOverride, std::nullopt);
        QCOMPARE(settings.setupDone, false);
        // With neither token, demo nor preview set, the settings do not count as configured.
        QVERIFY(!settings.configured());
        QVERIFY(settings.pinMatches(defaultPin));
    }

    void configured_data()
    {
        QTest::addColumn<KioskSettings>("settings");
        QTest::addColumn<bool>("expected");
        // configured() is true with a token, demo or preview; a control address alone is not
        // enough.
        QTest::newRow("nothing") << KioskSettings{} << false;
        QTest::newRow("token") << KioskSettings{.token = QStringLiteral("t")} << true;
        QTest::newRow("demo") << KioskSettings{.demo = true} << true;
        QTest::newRow("preview") << KioskSettings{.preview = true} << true;
        QTest::newRow("address only") << KioskSettings{.controlUrl = QStringLiteral("http://x/")} << false;
    }

    void configured()
    {
        QFETCH(KioskSettings, settings);
        QFETCH(bool, expected);
        QCOMPARE(settings.configured(), expected);
    }

    void setupDone_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("expected");
        // With no setup_done key, a stored demo key counts as setup done. An explicit setup_done
        // wins over demo in either direction.
        QTest::newRow("demo saved, setup_done unknown") << QByteArray("[General]\ndemo=false\n") << true;
        QTest::newRow("neither") << QByteArray("[General]\ncontrol_url=http://h/\n") << false;
        QTest::newRow("setup_done false beats demo") << QByteArray("[General]\ndemo=true\nsetup_done=false\n") << false;
        QTest::newRow("setup_done true") << QByteArray("[General]\nsetup_done=true\n") << true;
    }

    void setupDone()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, expected);
        writeFile(file);
        QCOMPARE(load().setupDone, expected);
    }

    void truthValuesReadFromText_data()
    {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("True") << QByteArray("True") << true;
        QTest::newRow("FALSE") << QByteArray("FALSE") << false;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("no") << QByteArray("no") << false;
        // Words are read regardless of case, and 1/0 also work. "no" and anything unreadable give
        // false, which is also preview's default.
        QTest::newRow("unreadable takes the default") << QByteArray("maybe") << false;
    }

    void truthValuesReadFromText()
    {
        QFETCH(QByteArray, word);
        QFETCH(bool, expected);
        writeFile("[General]\npreview=" + word + "\n");
        QCOMPARE(load().preview, expected);
    }

    void controlUrlStoredWithOneTrailingSlash_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        QTest::newRow("without slash") << QStringLiteral("http://10.0.0.5:7420") << QStringLiteral("http://10.0.0.5:7420/");
        QTest::newRow("with slash") << QStringLiteral("http://10.0.0.5:7420/") << QStringLiteral("http://10.0.0.5:7420/");
        // One slash is added when it is missing, also after a path; an existing slash is not
        // doubled.
        QTest::newRow("with a path") << QStringLiteral("https://control.local/kiosk") << QStringLiteral("https://control.local/kiosk/");
    }

    void controlUrlStoredWithOneTrailingSlash()
    {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        save(KioskSettings{.controlUrl = given});
        QCOMPARE(rawText(QStringLiteral("control_url")), stored);
        QCOMPARE(load().controlUrl, stored);
    }

    void roundTrip_data()
    {
        QTest::addColumn<KioskSettings>("settings");
        QTest::newRow("everything set") << KioskSettings{
            .controlUrl = QStringLiteral("http://192.168.1.20:7420/"),
            .token = secretToken,
            .demo = true,
            .preview = true,
            .languageOverride = QStringLiteral("mk"),
            .themeOverride = QStringLiteral("dark"),
            .setupDone = true,
        };
        QTest::newRow("everything off") << KioskSettings{
            .controlUrl = QStringLiteral("http://control/"),
            .token = QString(),
            .demo = false,
            .preview = false,
            .themeOverride = QStringLiteral("light"),
            .setupDone = false,
        };
    }

    void roundTrip()
    {
        QFETCH(KioskSettings, settings);
        // Start from the opposite so that a value that is not written shows.
        storeRaw({{QStringLiteral("demo"), !settings.demo},
                  {QStringLiteral("preview"), !settings.preview},
                  {QStringLiteral("setup_done"), !settings.setupDone},
                  {QStringLiteral("language"), QStringLiteral("en")}});

        save(settings);
        const KioskSettings loaded = load();

        KioskSettings expected = settings;
        expected.staffPin = loaded.staffPin; // stored as a derivation, checked below
        QCOMPARE(loaded, expected);
        // Neither row sets a PIN, so the saved PIN is the build default and must still open.
        QVERIFY(loaded.pinMatches(defaultPin));
    }

    void absentOverridesRemoveTheirKeys()
    {
        save(KioskSettings{.languageOverride = QStringLiteral("mk"), .themeOverride = QStringLiteral("dark")});
        QVERIFY(kioskStore().contains(QStringLiteral("language")));
        QVERIFY(kioskStore().contains(QStringLiteral("theme_mode")));

        // Saving with no overrides removes both keys rather than writing empty values. This is
        // checked both through QSettings and in the raw text.
        save(KioskSettings{});
        QVERIFY(!kioskStore().contains(QStringLiteral("language")));
        QVERIFY(!kioskStore().contains(QStringLiteral("theme_mode")));
        QVERIFY(!fileText().contains(QStringLiteral("language")));
        QVERIFY(!fileText().contains(QStringLiteral("theme_mode")));
        const KioskSettings loaded = load();
        QCOMPARE(loaded.languageOverride, std::nullopt);
        QCOMPARE(loaded.themeOverride, std::nullopt);
    }

    void saveKeepsTheValuesOfTheMomentItWasCalled()
    {
        KioskSettings settings{.token = secretToken, .demo = false, .themeOverride = QStringLiteral("light")};
        // The task has started but not finished. Changing the object afterwards must not reach the
        // file, so save cannot read the settings from this object after its wait.
        auto saving = settings.save(m_tokens); // waits on the token store
        settings.demo = true;
        settings.themeOverride = QStringLiteral("dark");
        runTask(std::move(saving));

        const KioskSettings loaded = load();
        QCOMPARE(loaded.demo, false);
        QCOMPARE(loaded.themeOverride, QStringLiteral("light"));
    }

    // --- Staff PIN ------------------------------------------------------

    void pinDerivationFormat()
    {
        const KioskSettings settings = KioskSettings{}.withStaffPin(QStringLiteral("918273"));
        // The expected form is scheme, round count, base64 salt and base64 hash, joined by '$'.
        static const QRegularExpression shape(
            QStringLiteral("^pbkdf2-sha256\\$(\\d+)\\$([A-Za-z0-9+/=]+)\\$([A-Za-z0-9+/=]+)$"));
        const auto match = shape.match(settings.staffPin);
        QVERIFY2(match.hasMatch(), qPrintable(settings.staffPin));
        QCOMPARE(match.captured(1).toInt(), StaffPin::iterations);
        // A 16-byte salt and a 32-byte hash, 32 bytes being the SHA-256 output length.
        QCOMPARE(QByteArray::fromBase64(match.captured(2).toLatin1()).size(), 16);
        QCOMPARE(QByteArray::fromBase64(match.captured(3).toLatin1()).size(), 32);
        QVERIFY(!settings.staffPin.contains(QStringLiteral("918273")));

        // A fresh salt every time: equal PINs do not give equal texts.
        QVERIFY(KioskSettings{}.withStaffPin(QStringLiteral("918273")).staffPin != settings.staffPin);
    }

    void pinDerivationIsPbkdf2Sha256()
    {
        // Published PBKDF2-HMAC-SHA256 vector: "password", salt "salt", 1 round.
        const QString derivation = StaffPin::derive(QStringLiteral("password"), QByteArray("salt"), 1);
        const QByteArray expected = QByteArray::fromHex(
            "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
        // derive(pin, salt, rounds) puts the round count, the base64 salt and the base64 hash into
        // the same text form that withStaffPin stores.
        QCOMPARE(derivation, QStringLiteral("pbkdf2-sha256$1$") + QString::fromLatin1(QByteArray("salt").toBase64())
                     + QLatin1Char('$') + QString::fromLatin1(expected.toBase64()));
    }

    void pinMatches_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("expected");

        // A fixed salt and 1000 rounds keep every row deterministic and quick.
        const QString derived = StaffPin::derive(QStringLiteral("2468"), QByteArray("0123456789abcdef"), 1000);
        QTest::newRow("derivation, right PIN") << derived << QStringLiteral("2468") << true;
        QTest::newRow("derivation, wrong PIN") << derived << QStringLiteral("2469") << false;
        QTest::newRow("derivation, longer PIN") << derived << QStringLiteral("24680") << false;
        // The typed text is compared as it is: nothing is trimmed, and an empty entry never
        // matches.
        QTest::newRow("derivation, blank before") << derived << QStringLiteral(" 2468") << false;
        QTest::newRow("derivation, nothing typed") << derived << QString() << false;
        QTest::newRow("derivation, typed the text itself") << derived << derived << false;

        QString damaged = derived;
        // Changes one character inside the base64 hash to A, or to B if it already was A. The text
        // stays well-formed, so only the hash comparison can reject it.
        damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QTest::newRow("damaged hash") << damaged << QStringLiteral("2468") << false;

        // Plain stored digits from older files still open, but only on an exact match; "abcd" is
        // neither digits nor a derivation and opens nothing.
        QTest::newRow("legacy plain, right PIN") << QStringLiteral("1234") << QStringLiteral("1234") << true;
        QTest::newRow("legacy plain, wrong PIN") << QStringLiteral("1234") << QStringLiteral("1235") << false;
        QTest::newRow("legacy plain, prefix") << QStringLiteral("12345678") << QStringLiteral("1234") << false;
        QTest::newRow("neither form") << QStringLiteral("abcd") << QStringLiteral("abcd") << false;
    }

    void pinMatches()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, expected);
        // The extra parentheses keep the braced initializer's comma from splitting the macro's
        // arguments.
        QCOMPARE((KioskSettings{.staffPin = stored}.pinMatches(typed)), expected);
    }

    void newPinIsStoredOnlyAsDerivation()
    {
        save(KioskSettings{.token = secretToken}.withStaffPin(QStringLiteral("918273")));

        QVERIFY(StaffPin::isDerivation(rawText(QStringLiteral("staff_pin"))));
        QVERIFY(!fileText().contains(QStringLiteral("918273")));
        const KioskSettings loaded = load();
        QVERIFY(loaded.pinMatches(QStringLiteral("918273")));
        // Once a new PIN is saved, the build default no longer opens.
        QVERIFY(!loaded.pinMatches(defaultPin));
    }

    void legacyPlainPinStillOpensAndIsHashedAtSave()
    {
        // A hand-written file with a plain PIN. The load keeps that PIN usable, and the next save
        // replaces it with a derivation.
        writeFile("[General]\ndemo=true\nstaff_pin=1234\n");
        const KioskSettings legacy = load();
        QVERIFY(legacy.pinMatches(QStringLiteral("1234")));
        QVERIFY(!legacy.pinMatches(defaultPin));

        save(legacy);
        QVERIFY(StaffPin::isDerivation(rawText(QStringLiteral("staff_pin"))));
        QVERIFY(!fileText().contains(QStringLiteral("1234")));
        QVERIFY(load().pinMatches(QStringLiteral("1234")));
    }

    void defaultPinComesFromTheBuildAndIsHashedAtSave()
    {
        const KioskSettings fresh = load();
        QCOMPARE(fresh.staffPin, defaultPin);
        save(fresh);
        QVERIFY(StaffPin::isDerivation(rawText(QStringLiteral("staff_pin"))));
        // The check looks for "staff_pin=" followed by the PIN, so the default's digits turning up
        // inside base64 text cannot cause a false failure.
        QVERIFY(!fileText().contains(QStringLiteral("staff_pin=") + defaultPin));
        QVERIFY(load().pinMatches(defaultPin));
    }

    void unusableStoredPinFallsBackToDefault_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString();
        QTest::newRow("letters") << QStringLiteral("abcd");
        QTest::newRow("three digits") << QStringLiteral("123");
        QTest::newRow("nine digits") << QStringLiteral("123456789");
        QTest::newRow("unknown scheme") << QStringLiteral("md5$1$c2FsdA==$AAAA");
        // section(…, 0, 2) keeps "scheme$rounds$salt" and drops the hash.
        QTest::newRow("cut short") << StaffPin::derive(QStringLiteral("2468")).section(QLatin1Char('$'), 0, 2);
        QTest::newRow("absurd work factor")
            << StaffPin::derive(QStringLiteral("2468"), QByteArray("salt"), 1).replace(QStringLiteral("$1$"), QStringLiteral("$999999999$"));
    }

    void unusableStoredPinFallsBackToDefault()
    {
        // Such a value would otherwise lock the staff out of setup for good.
        QFETCH(QString, stored);
        storeRaw({{QStringLiteral("staff_pin"), stored}});
        const KioskSettings loaded = load();
        // Every such row loads as the build default, which then opens.
        QCOMPARE(loaded.staffPin, defaultPin);
        QVERIFY(loaded.pinMatches(defaultPin));
    }

    // --- Token in a reachable store ----------------------------------------

    void tokenGoesToTheStoreNotTheFile()
    {
        save(KioskSettings{.token = secretToken}.withStaffPin(QStringLiteral("918273")));

        QCOMPARE(m_tokens.token, secretToken);
        QVERIFY(!kioskStore().contains(QStringLiteral("token")));
        const QString text = fileText();
        // The file must not be empty, so the absence checks below cannot pass on a file that was
        // never written.
        QVERIFY(!text.isEmpty());
        QVERIFY(!text.contains(secretToken));
        QVERIFY(!text.contains(QStringLiteral("918273")));

        QCOMPARE(load().token, secretToken);
    }

    void tokenInTheFileMovesIntoTheStore_data()
    {
        QTest::addColumn<std::optional<QString>>("storeHolds");
        // In the first row the store holds nothing; in the second it holds an older token that the
        // file's token must replace.
        QTest::newRow("older installation") << std::optional<QString>();
        // A save while the store was away left a newer token in the file.
        QTest::newRow("store holds an older token") << std::optional<QString>(QStringLiteral("older"));
    }

    void tokenInTheFileMovesIntoTheStore()
    {
        QFETCH(std::optional<QString>, storeHolds);
        m_tokens.token = storeHolds;
        storeRaw({{QStringLiteral("token"), secretToken}, {QStringLiteral("demo"), false}});

        MessageLog log;
        const KioskSettings loaded = load();

        QCOMPARE(loaded.token, secretToken);
        QCOMPARE(m_tokens.token, secretToken);
        QVERIFY(!kioskStore().contains(QStringLiteral("token")));
        QVERIFY(!fileText().contains(secretToken));
        // Moving the token into a reachable store logs no fallback warning and no line containing
        // the token.
        QVERIFY(log.containing(fallbackNote).isEmpty());
        noEntryContains(log, secretToken);
    }

    void emptyTokenIsRemovedFromTheStore()
    {
        m_tokens.token = secretToken;
        save(KioskSettings{.demo = true});
        // Saving an empty token removes the store's entry (nullopt) rather than storing empty
        // text.
        QCOMPARE(m_tokens.token, std::nullopt);
        const KioskSettings loaded = load();
        QCOMPARE(loaded.token, QString());
        QVERIFY(!kioskStore().contains(QStringLiteral("token")));
    }

    // A store that could not be read at load still holds the token: saving
    // the empty text in its place (a light/dark tap, say) would lose it.
    void tokenThatCouldNotBeReadIsLeftAlone_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("saved without a token") << QString() << secretToken;
        QTest::newRow("staff typed a new one") << QStringLiteral("typed-token") << QStringLiteral("typed-token");
    }

    void tokenThatCouldNotBeReadIsLeftAlone()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        m_tokens.token = secretToken;
        // With the store unreachable, load sets tokenUnknown, leaves token empty and logs exactly
        // one "could not be read" line.
        m_tokens.reachable = false;
        MessageLog log;
        KioskSettings loaded = load();
        QVERIFY(loaded.tokenUnknown);
        QCOMPARE(loaded.token, QString());
        QCOMPARE(log.containing(QStringLiteral("could not be read")).size(), 1);

        // The store is back before the save. An empty token must then leave secretToken where it
        // is, a typed token must replace it, and the theme is saved either way.
        m_tokens.reachable = true;
        loaded.themeOverride = QStringLiteral("dark");
        loaded.token = typed;
        save(loaded);
        QCOMPARE(m_tokens.token, stored);
        QVERIFY(!kioskStore().contains(QStringLiteral("token")));
        QCOMPARE(kioskStore().value(QStringLiteral("theme_mode")).toString(), QStringLiteral("dark"));
        QCOMPARE(load().token, stored);
    }

    // --- No credential store --------------------------------------------------

    void unreachableStoreKeepsTokenInOwnerOnlyFile_data()
    {
        QTest::addColumn<bool>("fileExisted");
        QTest::newRow("file written before with the usual rights") << true;
        QTest::newRow("first save") << false;
    }

    void unreachableStoreKeepsTokenInOwnerOnlyFile()
    {
        QFETCH(bool, fileExisted);
        // The first row makes the file with a plain save, under the umask set in initTestCase,
        // before the store goes away.
        if (fileExisted) {
            save(KioskSettings{.demo = true});
            QVERIFY(QFile::exists(m_temp->fileName()));
        }
        m_tokens.reachable = false;

        // The rights must also survive QSettings rewriting the file.
        for (int round = 0; round < 2; ++round) {
            MessageLog log;
            save(KioskSettings{.token = secretToken}.withStaffPin(QStringLiteral("918273")));

            QCOMPARE(rawText(QStringLiteral("token")), secretToken);
            QVERIFY2(ownerOnly(m_temp->fileName()), qPrintable(QStringLiteral("round %1").arg(round)));
            // Each save logs exactly one debug-level entry, naming the credential store, and it
            // holds neither the token nor the PIN.
            QCOMPARE(log.entries().size(), 1);
            QCOMPARE(log.entries().first().type, QtDebugMsg);
            QVERIFY(log.entries().first().text.contains(fallbackNote));
            noEntryContains(log, secretToken);
            noEntryContains(log, QStringLiteral("918273"));
        }

        MessageLog log;
        QCOMPARE(load().token, secretToken);
        // Reading the token back from the file also logs one entry, and that entry does not
        // contain the token.
        QCOMPARE(log.entries().size(), 1);
        noEntryContains(log, secretToken);
    }

    void systemStoreWithoutDbusFallsBackToTheFile()
    {
        // With the bus address set in initTestCase the real keychain store reports unreachable, so
        // the default save below has to fall back to the owner-only file.
        const TokenStore::Result probe = runTask(KeychainTokenStore().read());
        QCOMPARE(probe.status, TokenStore::Status::unreachable);

        MessageLog log;
        runTask(KioskSettings{.token = secretToken}.save());
        QCOMPARE(rawText(QStringLiteral("token")), secretToken);
        QVERIFY(ownerOnly(m_temp->fileName()));
        QCOMPARE(log.containing(fallbackNote).size(), 1);
        noEntryContains(log, secretToken);

        QCOMPARE(runTask(KioskSettings::load()).token, secretToken);
    }

    // --- Rights of the settings file ------------------------------------------

    // The file holds the PIN's hash even while the token is in the credential
    // store: it must be the owner's alone after every way the kiosk touches
    // it, also when an older installation left it readable by everyone.
    void settingsFileIsOwnerOnly_data()
    {
        // Each row pairs the rights the file had beforehand, given as octal, with one way the
        // kiosk writes the settings.
        QTest::addColumn<int>("rightsBefore"); // 0: no file yet
        QTest::addColumn<QString>("action");
        const int everyoneReads = 0644;
        QTest::newRow("first save") << 0 << "save";
        QTest::newRow("save over a file everyone reads") << everyoneReads << "save";
        QTest::newRow("save over a file everyone writes") << 0666 << "save";
        QTest::newRow("start over a file everyone reads") << everyoneReads << "load";
        QTest::newRow("theme switch, first write") << 0 << "theme switch";
        QTest::newRow("theme switch over a file everyone reads") << everyoneReads << "theme switch";
        QTest::newRow("language switch over a file everyone reads") << everyoneReads << "language switch";
        QTest::newRow("PIN lock-out stored, first write") << 0 << "lock-out";
        QTest::newRow("PIN lock-out stored over a file everyone reads") << everyoneReads << "lock-out";
    }

    void settingsFileIsOwnerOnly()
    {
        QFETCH(int, rightsBefore);
        QFETCH(QString, action);
        if (rightsBefore) {
            writeFile(QByteArray("[General]\ndemo=true\nsetup_done=true\nstaff_pin=")
                      + StaffPin::derive(QStringLiteral("4711")).toUtf8() + "\n");
            QFile::Permissions rights;
            // Maps each octal bit to Qt's flags. Qt keeps separate Owner and User flags, and both
            // are set for the owner bits; for example, 0644 gives owner read and write, group read
            // and other read.
            for (const auto &[bit, flags] : {std::pair{0400, QFile::ReadOwner | QFile::ReadUser},
                                             std::pair{0200, QFile::WriteOwner | QFile::WriteUser},
                                             std::pair{0040, QFile::Permissions(QFile::ReadGroup)},
                                             std::pair{0020, QFile::Permissions(QFile::WriteGroup)},
                                             std::pair{0004, QFile::Permissions(QFile::ReadOther)},
                                             std::pair{0002, QFile::Permissions(QFile::WriteOther)}})
                if (rightsBefore & bit)
                    rights |= flags;
            QVERIFY(QFile::setPermissions(m_temp->fileName(), rights));
            // Confirms the starting file is not owner-only, so the final check shows that the
            // action narrowed its rights.
            QVERIFY(!ownerOnly(m_temp->fileName()));
        }

        if (action == u"save") {
            save(KioskSettings{.token = secretToken}.withStaffPin(QStringLiteral("918273")));
            QCOMPARE(m_tokens.token, secretToken); // in the credential store, not the file
        } else if (action == u"load") {
            QVERIFY(load().pinMatches(QStringLiteral("4711")));
        } else if (action == u"lock-out") {
            // Stores five failures and a lock-out ending in 30 seconds. This goes through a static
            // call, not through a save.
            KioskSettings::storePinLockout(5, QDateTime::currentDateTimeUtc().addSecs(30));
            QCOMPARE(kioskStore().value(QStringLiteral("pin_failures")).toInt(), 5);
        } else {
            // The switches store in the background, through the controller.
            ManualScheduler clock;
            KioskController controller(clock, KioskController::Options{.tokenStore = &m_tokens});
            runTask(controller.boot());
            QVERIFY(controller.settingsLoaded());
            const QString key = action == u"theme switch" ? QStringLiteral("theme_mode") : QStringLiteral("language");
            if (action == u"theme switch")
                controller.setDark(true);
            else
                controller.setLanguage(QStringLiteral("mk"));
            // Waits until the background store has put the key into the settings, and only then
            // checks the rights.
            QVERIFY(processEventsUntil([&] { return kioskStore().contains(key); }));
            controller.dispose();
        }
        QVERIFY(QFile::exists(m_temp->fileName()));
        QVERIFY2(ownerOnly(m_temp->fileName()),
                 qPrintable(QStringLiteral("rights %1").arg(int(QFile::permissions(m_temp->fileName())), 0, 16)));
    }

    // QSettings writes a changed store by itself from the event loop; a save
    // that waits on the credential store gives it that chance before its
    // own write. The file must not exist with wider rights even then.
    void settingsFileIsOwnerOnlyFromItsFirstWrite()
    {
        HeldTokenStore held;
        const KioskSettings settings = KioskSettings{.token = secretToken}.withStaffPin(QStringLiteral("918273"));
        // Starts the save without waiting for it; the returned handle reports done and failure.
        const auto saving = begin(settings.save(held));
        // The save is now suspended inside the held write, while the event loop may flush
        // QSettings' pending changes.
        QVERIFY(processEventsUntil([&] { return held.waiting == 1; }));
        // Long enough for the store's own write to have happened.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        // By now the file exists, written before the token store answered, and it must already be
        // owner-only.
        QVERIFY(QFile::exists(m_temp->fileName()));
        QVERIFY(ownerOnly(m_temp->fileName()));

        // Releases the write. The save then does its own write, which must also leave the rights
        // narrow.
        held.answer();
        QVERIFY(processEventsUntil([&] { return saving->done; }));
        QVERIFY(!saving->failure);
        QVERIFY(ownerOnly(m_temp->fileName()));
        QVERIFY(kioskStore().contains(QStringLiteral("staff_pin")));
    }

    // --- Failures ------------------------------------------------------------

    void unwritableFileFailsTheSave()
    {
        // A folder where the file should be: even root cannot write there.
        QVERIFY(QDir().mkpath(m_temp->fileName()));
        // failureOf catches the exception inside the task, so runTask returns instead of waiting
        // forever.
        const std::exception_ptr failure =
            runTask(failureOf(KioskSettings{.token = secretToken}.save(m_tokens))).error;
        QVERIFY2(failure, "the save reported success");
        try {
            std::rethrow_exception(failure);
        } catch (const SettingsWriteError &error) {
            // The error text must not contain the token, even though the failed save carried it.
            QVERIFY(!QString::fromUtf8(error.what()).contains(secretToken));
        } catch (...) {
            QFAIL("failed with something other than SettingsWriteError");
        }
    }
};

KIOSK_TEST_GUILESS_MAIN(TestKioskSettings)
#include "test_kiosk_settings.moc"
