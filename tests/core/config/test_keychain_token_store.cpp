// Talks to a real Secret Service. CTest runs it inside a throwaway D-Bus
// session and keyring (with_throwaway_keyring.sh); started any other way it
// skips, so that nobody's own keyring is touched.

#include "core/config/keychain_token_store.h"
#include "core/config/kiosk_settings.h"

#include "kiosk_store.h"
#include "message_log.h"
#include "task_helpers.h"
#include "temp_settings.h"
#include "test_main.h"

#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

const QString service = QStringLiteral("Korvane Kiosk");

// What the credential store itself holds under the kiosk's names, read with
// QtKeychain directly rather than through the code under test.
struct Held {
    QKeychain::Error error = QKeychain::OtherError;
    QString token;
};

Held heldInKeychain()
{
    QKeychain::ReadPasswordJob job(service);
    job.setAutoDelete(false);
    job.setKey(QStringLiteral("token"));
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return {job.error(), job.textData()};
}

const char *describe(const TokenStore::Result &result)
{
    static QByteArray text;
    text = QStringLiteral("status %1 (%2)").arg(int(result.status)).arg(result.reason).toUtf8();
    return text.constData();
}

} // namespace

class TestKeychainTokenStore : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempSettings> m_temp;

    QString fileText() const
    {
        QFile file(m_temp->fileName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }

private slots:
    void initTestCase()
    {
        if (qgetenv("KIOSK_TEST_KEYRING") != "throwaway")
            QSKIP("needs the throwaway keyring that ctest sets up (with_throwaway_keyring.sh)");
        // From here on a store that cannot be reached is a failure.
        const TokenStore::Result probe = runTask(KeychainTokenStore().read());
        QVERIFY2(probe.status != TokenStore::Status::unreachable, describe(probe));
    }

    void init()
    {
        m_temp = std::make_unique<TempSettings>();
        const TokenStore::Result cleared = runTask(KeychainTokenStore().remove());
        QVERIFY2(cleared.status != TokenStore::Status::unreachable, describe(cleared));
    }

    void cleanup() { m_temp.reset(); }

    void writeReadRemove()
    {
        KeychainTokenStore store;
        const TokenStore::Result written = runTask(store.write(secretToken));
        QVERIFY2(written.status == TokenStore::Status::ok, describe(written));
        QCOMPARE(heldInKeychain().token, secretToken);

        // Held by the service, not by the object that wrote it.
        const TokenStore::Result read = runTask(KeychainTokenStore().read());
        QVERIFY2(read.status == TokenStore::Status::ok, describe(read));
        QCOMPARE(read.token, secretToken);

        const TokenStore::Result removed = runTask(store.remove());
        QVERIFY2(removed.status == TokenStore::Status::ok, describe(removed));
        QCOMPARE(runTask(store.read()).status, TokenStore::Status::notFound);
        QCOMPARE(heldInKeychain().error, QKeychain::EntryNotFound);
    }

    void savedTokenLivesInTheKeychainNotTheFile()
    {
        MessageLog log;
        runTask(KioskSettings{.token = secretToken}.withStaffPin(QStringLiteral("918273")).save());

        QCOMPARE(heldInKeychain().token, secretToken);
        QVERIFY(!kioskStore().contains(QStringLiteral("token")));
        const QString text = fileText();
        QVERIFY(text.contains(QStringLiteral("staff_pin")));
        QVERIFY(!text.contains(secretToken));
        QVERIFY(!text.contains(QStringLiteral("918273")));

        const KioskSettings loaded = runTask(KioskSettings::load());
        QCOMPARE(loaded.token, secretToken);
        QVERIFY(loaded.pinMatches(QStringLiteral("918273")));
        QVERIFY(log.containing(fallbackNote).isEmpty());
        QVERIFY(log.containing(secretToken).isEmpty());
    }

    void tokenLeftInTheFileMovesIntoTheKeychain()
    {
        {
            QSettings store = kioskStore();
            store.setValue(QStringLiteral("token"), secretToken);
            store.setValue(QStringLiteral("demo"), false);
            store.sync();
        }
        QVERIFY(fileText().contains(secretToken));

        MessageLog log;
        const KioskSettings loaded = runTask(KioskSettings::load());

        QCOMPARE(loaded.token, secretToken);
        QCOMPARE(heldInKeychain().token, secretToken);
        QVERIFY(!kioskStore().contains(QStringLiteral("token")));
        QVERIFY(!fileText().contains(secretToken));
        QVERIFY(log.containing(fallbackNote).isEmpty());
        QVERIFY(log.containing(secretToken).isEmpty());
    }

    void clearedTokenLeavesTheKeychain()
    {
        runTask(KioskSettings{.token = secretToken}.save());
        QCOMPARE(heldInKeychain().token, secretToken);

        runTask(KioskSettings{.demo = true}.save());
        QCOMPARE(heldInKeychain().error, QKeychain::EntryNotFound);
        QCOMPARE(runTask(KioskSettings::load()).token, QString());
    }
};

KIOSK_TEST_GUILESS_MAIN(TestKeychainTokenStore)
#include "test_keychain_token_store.moc"
