/*
 * Checks the setup form's rules and the PIN lockout without opening a window.
 * SetupRules::firstError returns one error key per form, checking the PIN first, then the token,
 * then the address, and skipping the token and address in demo and preview. settingsToSave merges
 * a form into the current settings, and the text helpers turn failures, health and waits into
 * words. PinLockout runs on a ManualScheduler, so a test can advance monotonic time and move the
 * wall clock separately. restore and its write callback show what is kept across a restart.
 */
#include "core/api/control_errors.h"
#include "core/api/control_health.h"
#include "core/config/staff_pin.h"
#include "core/l10n/strings.h"
#include "ui/screens/setup/setup_rules.h"
#include "core/state/pin_lockout.h"
#include "core/time/manual_scheduler.h"
#include "test_main.h"

#include <QtTest>

using SetupRules::Form;

namespace {

// A form that passes every rule: Control with a token and a fresh PIN.
Form goodForm()
{
    // emptyPinKeeps is true, so clearing newPin is allowed here; demo and preview stay at their
    // defaults, which the rows below set to true where needed.
    return {.newPin = QStringLiteral("2468"),
            .address = QStringLiteral("http://192.168.1.10:7420"),
            .token = QStringLiteral("kiosk-token"),
            .emptyPinKeeps = true};
}

} // namespace

// QTest::addColumn only accepts types known to the meta-type system, so both column types are
// declared here.
Q_DECLARE_METATYPE(SetupRules::Form)
Q_DECLARE_METATYPE(std::exception_ptr)

class TestSetupRules : public QObject {
    Q_OBJECT

private slots:
    void firstError_data()
    {
        QTest::addColumn<Form>("form");
        QTest::addColumn<QString>("error"); // empty: the form may be saved

        // Each row starts from the passing form and changes only what its lambda touches, so the
        // expected error comes from that one change.
        const auto with = [](auto change) {
            Form form = goodForm();
            change(form);
            return form;
        };
        QTest::newRow("as filled in") << goodForm() << "";
        // PIN length runs from 4 to 8 digits inclusive; the three- and nine-digit rows below fall
        // just outside, and four zeros shows there is no weak-PIN check.
        QTest::newRow("PIN of four zeros") << with([](Form &f) { f.newPin = "0000"; }) << "";
        QTest::newRow("PIN of eight digits") << with([](Form &f) { f.newPin = "12345678"; }) << "";
        QTest::newRow("PIN of three digits") << with([](Form &f) { f.newPin = "123"; }) << "setup_pin_invalid";
        QTest::newRow("PIN of nine digits") << with([](Form &f) { f.newPin = "123456789"; }) << "setup_pin_invalid";
        QTest::newRow("PIN with letters") << with([](Form &f) { f.newPin = "12ab"; }) << "setup_pin_invalid";
        QTest::newRow("PIN with a blank inside") << with([](Form &f) { f.newPin = "12 34"; }) << "setup_pin_invalid";
        QTest::newRow("PIN with a leading blank") << with([](Form &f) { f.newPin = " 1234"; }) << "setup_pin_invalid";
        // Only the ASCII digits 0 to 9 count; other scripts' digits are refused.
        QTest::newRow("PIN of Arabic-Indic digits") << with([](Form &f) { f.newPin = u"١٢٣٤"_qs; })
                                                    << "setup_pin_invalid";
        QTest::newRow("empty PIN keeps the current one")
            << with([](Form &f) { f.newPin.clear(); }) << "";
        // With emptyPinKeeps false there is no current PIN to keep, so an empty PIN becomes an
        // error.
        QTest::newRow("empty PIN on first run")
            << with([](Form &f) { f.newPin.clear(); f.emptyPinKeeps = false; }) << "setup_pin_invalid";
        QTest::newRow("PIN before everything else")
            << with([](Form &f) { f.newPin = "1"; f.token.clear(); f.address = "nonsense"; }) << "setup_pin_invalid";

        // A token of blanks counts as missing, so the token is trimmed before it is checked.
        QTest::newRow("no token") << with([](Form &f) { f.token = "   "; }) << "setup_token_required";
        QTest::newRow("token of 5,000 characters") << with([](Form &f) { f.token = QString(5000, u'k'); }) << "";
        // The token is sent in the Authorization header, and a CR LF inside it would end that
        // header line, so line breaks and tabs are refused.
        QTest::newRow("token with a line break") << with([](Form &f) { f.token = "abc\r\nX-Evil: 1"; })
                                                 << "setup_token_one_line";
        QTest::newRow("token with a tab") << with([](Form &f) { f.token = "abc\tdef"; }) << "setup_token_one_line";
        // Trimming happens before the one-line check, so a trailing newline is dropped and the
        // token passes.
        QTest::newRow("line break after trimming is gone") << with([](Form &f) { f.token = "abc\n"; }) << "";
        // Demo needs no token, yet a token that is given is still checked for line breaks; preview
        // skips that check.
        QTest::newRow("token with a line break in demo")
            << with([](Form &f) { f.token = "a\nb"; f.demo = true; }) << "setup_token_one_line";
        QTest::newRow("token with a line break in preview")
            << with([](Form &f) { f.token = "a\nb"; f.preview = true; }) << "";

        QTest::newRow("https with a path") << with([](Form &f) { f.address = "https://control.gym.mk/kiosk/"; }) << "";
        QTest::newRow("blanks around") << with([](Form &f) { f.address = "  http://10.0.0.2:7420/ "; }) << "";
        // The address must be a URL with a scheme and a host; ftp and file schemes are refused, as
        // is a blank inside the host.
        QTest::newRow("no scheme") << with([](Form &f) { f.address = "192.168.1.10:7420"; }) << "setup_url_invalid";
        QTest::newRow("blank in the host") << with([](Form &f) { f.address = "http://192.168 .1.10:7420"; })
                                           << "setup_url_invalid";
        QTest::newRow("another scheme") << with([](Form &f) { f.address = "ftp://192.168.1.10/"; })
                                        << "setup_url_invalid";
        QTest::newRow("a file") << with([](Form &f) { f.address = "file:///etc/passwd"; }) << "setup_url_invalid";
        QTest::newRow("no host") << with([](Form &f) { f.address = "http:///kiosk"; }) << "setup_url_invalid";
        QTest::newRow("token before address") << with([](Form &f) { f.token.clear(); f.address = "x"; })
                                              << "setup_token_required";

        QTest::newRow("demo needs no token or address")
            << with([](Form &f) { f.demo = true; f.token.clear(); f.address = "x"; }) << "";
        QTest::newRow("preview needs no token or address")
            << with([](Form &f) { f.preview = true; f.token.clear(); f.address = "x"; }) << "";
    }

    void firstError()
    {
        QFETCH(Form, form);
        QFETCH(QString, error);
        // value_or turns "no error" into an empty string, matching the empty error column for
        // forms that may be saved.
        QCOMPARE(SetupRules::firstError(form).value_or(QString()), error);
    }

    void savedSettingsKeepOrReplaceThePin()
    {
        KioskSettings current;
        current.languageOverride = QStringLiteral("mk");
        current.themeOverride = QStringLiteral("dark");
        // withStaffPin returns new settings rather than changing current, so the result is
        // assigned back.
        current = current.withStaffPin(QStringLiteral("1357"));

        Form form = goodForm();
        form.address = QStringLiteral(" http://10.0.0.2:7420 ");
        form.token = QStringLiteral(" tok ");
        form.newPin.clear();
        // With newPin empty, the address and token come back trimmed, setupDone is set, and the
        // stored PIN and both overrides are carried over unchanged.
        const KioskSettings kept = SetupRules::settingsToSave(current, form);
        QCOMPARE(kept.controlUrl, QStringLiteral("http://10.0.0.2:7420"));
        QCOMPARE(kept.token, QStringLiteral("tok"));
        QVERIFY(kept.setupDone);
        QCOMPARE(kept.staffPin, current.staffPin);
        QCOMPARE(kept.languageOverride, current.languageOverride);
        QCOMPARE(kept.themeOverride, current.themeOverride);

        form.newPin = QStringLiteral("8642");
        const KioskSettings replaced = SetupRules::settingsToSave(current, form);
        QVERIFY(replaced.pinMatches(QStringLiteral("8642")));
        QVERIFY(!replaced.pinMatches(QStringLiteral("1357")));
        // The new PIN is stored as its derivation, never as the typed digits.
        QVERIFY(StaffPin::isDerivation(replaced.staffPin));
    }

    void testTexts_data()
    {
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("text");
        // A ControlException puts its message after a colon; a TransportError with a third
        // argument shows that in parentheses, and one without it shows a word for its kind instead
        // of its message.
        QTest::newRow("Control said no") << std::make_exception_ptr(ControlException("Unknown kiosk token", 401))
                                         << "Cannot reach Korvane Control: Unknown kiosk token";
        QTest::newRow("refused")
            << std::make_exception_ptr(TransportError(TransportError::Kind::network, "Connection refused",
                                                      "connection refused"))
            << "Cannot reach Korvane Control (connection refused)";
        QTest::newRow("time-out without words")
            << std::make_exception_ptr(TransportError(TransportError::Kind::timeout, "No answer from Control within 5 s"))
            << "Cannot reach Korvane Control (time-out)";
    }

    void testTexts()
    {
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, text);
        QCOMPARE(SetupRules::testFailed(Strings("en"), failure), text);
    }

    void reachedText()
    {
        ControlHealth health;
        health.version = QStringLiteral("3.1");
        health.kioskEnabled = false;
        health.terminal = QStringLiteral("offline");
        // Parts are joined with " · ": the version gets a "v" prefix, kioskEnabled false reads
        // "kiosk off", and the terminal text is shown as given.
        QCOMPARE(SetupRules::controlReached(Strings("en"), health),
                 u"Connected to Korvane Control · v3.1 · kiosk off · terminal offline"_qs);
    }

    void waitWords_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("words");
        // Waits round up: 400 ms gives 1 second and 29 001 ms gives 30 seconds; from 60 000 ms on
        // minutes are used, so 60 001 ms rounds up to 2 minutes.
        QTest::newRow("en one second") << "en" << qint64(400) << "1 second";
        QTest::newRow("en seconds round up") << "en" << qint64(29'001) << "30 seconds";
        QTest::newRow("en a minute") << "en" << qint64(60'000) << "1 minute";
        QTest::newRow("en just over a minute") << "en" << qint64(60'001) << "2 minutes";
        QTest::newRow("en fifteen minutes") << "en" << qint64(900'000) << "15 minutes";
        // Macedonian takes the singular after 1 and 21 but the plural after 11, as these rows fix.
        QTest::newRow("mk one second") << "mk" << qint64(1000) << u"1 секунда"_qs;
        QTest::newRow("mk twenty-one seconds") << "mk" << qint64(21'000) << u"21 секунда"_qs;
        QTest::newRow("mk eleven seconds") << "mk" << qint64(11'000) << u"11 секунди"_qs;
        QTest::newRow("mk two minutes") << "mk" << qint64(120'000) << u"2 минути"_qs;
        QTest::newRow("mk one minute") << "mk" << qint64(60'000) << u"1 минута"_qs;
    }

    void waitWords()
    {
        QFETCH(QString, language);
        QFETCH(qint64, ms);
        QFETCH(QString, words);
        QCOMPARE(SetupRules::waitWords(Strings(language), ms), words);
    }

    void lockGrowsAndIsCapped()
    {
        ManualScheduler clock;
        PinLockout lockout(clock);
        // With five free tries, wrong PINs one to four cost nothing; the fifth locks for 30 s, and
        // each further one doubles the lock until it is capped at 900 s (480 would double to 960).
        const QList<qint64> locks{0, 0, 0, 0, 30, 60, 120, 240, 480, 900, 900, 900};
        for (qint64 seconds : locks) {
            QVERIFY(!lockout.lockedOut());
            lockout.recordWrong();
            QCOMPARE(lockout.remainingMs(), seconds * 1000);
            if (seconds > 0) {
                // A wrong PIN during the lock is no try at all.
                lockout.recordWrong();
                QCOMPARE(lockout.remainingMs(), seconds * 1000);
            }
            // One millisecond before a lock ends it still holds, and the next millisecond ends it
            // exactly.
            clock.advance(seconds * 1000 - 1);
            QCOMPARE(lockout.lockedOut(), seconds > 0);
            clock.advance(1);
        }
        // A right PIN resets the count, so freeTries - 1 wrong ones in a row earn no lock again.
        lockout.recordRight();
        QCOMPARE(lockout.wrongInARow(), 0);
        for (int i = 0; i < PinLockout::freeTries - 1; ++i)
            lockout.recordWrong();
        QVERIFY(!lockout.lockedOut());
    }

    // While the kiosk runs, the lock is measured on the monotonic clock:
    // setting the wall clock neither ends it nor stretches it.
    void lockIgnoresTheWallClock_data()
    {
        QTest::addColumn<qint64>("wallClockMovedMs");
        QTest::newRow("set back two hours") << qint64(-2 * 3600'000);
        QTest::newRow("set forward a day") << qint64(24 * 3600'000);
    }

    void lockIgnoresTheWallClock()
    {
        QFETCH(qint64, wallClockMovedMs);
        ManualScheduler clock;
        PinLockout lockout(clock);
        for (int i = 0; i < PinLockout::freeTries; ++i)
            lockout.recordWrong();
        // After freeTries wrong PINs the first lock is 30 s; 10 s later 20 s remain even though
        // setNow has moved the wall clock.
        QCOMPARE(lockout.remainingMs(), 30'000);
        clock.advance(10'000);
        clock.setNow(clock.now().addMSecs(wallClockMovedMs));
        QCOMPARE(lockout.remainingMs(), 20'000);
        clock.advance(20'000);
        QVERIFY(!lockout.lockedOut());
    }

    // What a restart finds: the count and the end of the lock as stored; an
    // end further away than its lock can last (the wall clock was set back
    // while the kiosk was off) counts as that lock from now.
    void lockOutSurvivesARestart_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<qint64>("untilInMs"); // from the restart; 0: no end stored
        QTest::addColumn<qint64>("remainingMs");
        // Stored 9 earns lockFor(9) = 480 s, so an end two hours away is cut to 480 000 ms; an end
        // already past gives 0, and an end with a count of 0 is ignored.
        QTest::newRow("four wrong, no lock") << 4 << qint64(0) << qint64(0);
        QTest::newRow("locked, 12 s left") << 5 << qint64(12'000) << qint64(12'000);
        QTest::newRow("lock over while off") << 6 << qint64(-5'000) << qint64(0);
        QTest::newRow("wall clock set back two hours") << 9 << qint64(2 * 3600'000) << qint64(480'000);
        QTest::newRow("end stored without a count") << 0 << qint64(60'000) << qint64(0);
    }

    void lockOutSurvivesARestart()
    {
        QFETCH(int, stored);
        QFETCH(qint64, untilInMs);
        QFETCH(qint64, remainingMs);

        ManualScheduler clock;
        QList<QPair<int, std::optional<QDateTime>>> written;
        PinLockout lockout(clock);
        std::optional<QDateTime> until;
        if (untilInMs != 0)
            until = clock.now().addMSecs(untilInMs);
        // Restoring only reads the stored values and must not write them back, which the empty
        // written list then confirms.
        lockout.restore(stored, until, [&](int failures, std::optional<QDateTime> end) {
            written.append({failures, end});
        });
        QCOMPARE(lockout.wrongInARow(), stored);
        QCOMPARE(lockout.remainingMs(), remainingMs);
        QVERIFY(written.isEmpty());

        // The next wrong PIN (once any lock is over) is stored with the end
        // of the lock it earns, in wall-clock time.
        clock.advance(remainingMs);
        written.clear();
        lockout.recordWrong();
        QCOMPARE(written.size(), 1);
        QCOMPARE(written.last().first, stored + 1);
        // For stored 5 this is the sixth wrong PIN, which earns 60 000 ms; for stored 0 it is the
        // first, with no lock and so no end written.
        const qint64 lock = PinLockout::lockFor(stored + 1);
        QCOMPARE(written.last().second.has_value(), lock > 0);
        if (lock > 0)
            QCOMPARE(clock.now().msecsTo(*written.last().second), lock);
        // Once the lock runs out the lockout writes again with no end, so the last record has
        // none; with no lock the last record already has no end.
        clock.advance(lock);
        // The end of a lock is stored too, so that a restart right after it
        // does not lock again.
        QCOMPARE(written.last().second.has_value(), false);
        lockout.recordRight();
        // A right PIN is stored as a count of 0 with no end.
        QCOMPARE(written.last(), (QPair<int, std::optional<QDateTime>>{0, std::nullopt}));
    }
};

// These tests build no widgets, so the main without a GUI application is enough.
KIOSK_TEST_GUILESS_MAIN(TestSetupRules)
#include "test_setup_rules.moc"
