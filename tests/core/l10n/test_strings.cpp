/*
 * Tests the Strings lookup of kiosk texts by language code. get returns a text from the en or mk
 * table, falls back to English for any other code, and returns the key itself when no table has
 * it. call fills ":name" placeholders by plain substring replacement, in the order the parameters
 * are given. days, visit and date format counts and moments. visit and date compare calendar dates
 * against "now", which comes from a ManualScheduler when one is passed and from the system clock
 * otherwise. ScopedTimeZone lets one test run under a time zone with daylight saving.
 */
#include "core/l10n/strings.h"
#include "core/l10n/translations.h"
#include "core/time/manual_scheduler.h"

#include "build_config.h"
#include "test_main.h"

#include <QtTest>

namespace {

// Builds a local-time moment, since no time spec is given, so every expected value follows the
// process time zone, which ScopedTimeZone can change.
QDateTime at(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

QString host()
{
    // The host comes from the build configuration, so rows whose texts embed it follow the build
    // instead of a hard-coded name.
    return QString::fromUtf8(BuildConfig::cloudHost);
}

// Puts the process in a time zone with daylight saving for one test and
// restores whatever was there before.
class ScopedTimeZone {
public:
    // Reads both whether TZ is set and its old value before overwriting it, because an unset TZ
    // and an empty TZ are different states to restore.
    explicit ScopedTimeZone(const QByteArray &zone)
        : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
    }
    ~ScopedTimeZone()
    {
        // Puts back exactly the earlier state: the old value if there was one, otherwise no TZ
        // variable at all.
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
    }

private:
    // True when TZ existed at construction; without it an unset TZ would come back as an empty
    // one.
    bool m_had;
    QByteArray m_old;
};

} // namespace

class TestStrings : public QObject {
    Q_OBJECT

private slots:
    // Checks both tables in both directions, and that a language with no table gets null from
    // Translations::table, which is the case Strings falls back on.
    void tablesHoldEveryKey()
    {
        const auto *en = Translations::table("en");
        const auto *mk = Translations::table("mk");
        QVERIFY(en && mk);
        // Every text in both languages: a Macedonian customer never meets an
        // English sentence.
        QStringList onlyEnglish;
        for (auto it = en->cbegin(); it != en->cend(); ++it) {
            // An empty text fails at once, with its key as the message.
            QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
            if (!mk->contains(it.key()))
                onlyEnglish << it.key();
        }
        // Comparing against an empty list prints every key missing from the mk table in one
        // failure, not only the first.
        QCOMPARE(onlyEnglish, QStringList{});
        QStringList onlyMacedonian;
        for (auto it = mk->cbegin(); it != mk->cend(); ++it) {
            QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
            if (!en->contains(it.key()))
                onlyMacedonian << it.key();
        }
        QCOMPARE(onlyMacedonian, QStringList{});
        // Only en and mk have tables; any other code, such as de, gets null.
        QCOMPARE(Translations::table("de"), nullptr);
    }

    // Expected texts are exact, including U+2026 ellipses and U+2013 en dashes, so swapping them
    // for ASCII fails a row. The last rows cover fallback: an unknown, empty or differently cased
    // language code shows English, and an unknown key comes back unchanged.
    void get_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        QTest::newRow("en plain") << "en" << "start" << "Start";
        QTest::newRow("mk plain") << "mk" << "start" << u"Почни"_qs;
        // get leaves placeholders such as :email as they are written.
        QTest::newRow("en placeholders kept") << "en" << "profile_code_sub"
                                              << "We sent a 6-digit code to :email. It works for 10 minutes.";
        QTest::newRow("mk long") << "mk" << "unknown_sub"
                                 << u"Банката можеби ја задолжила картичката. Прашајте го персоналот пред нов обид; не плаќајте двапати."_qs;
        QTest::newRow("en ellipsis") << "en" << "scan_waiting" << u"Waiting for a scan\u2026"_qs;
        QTest::newRow("mk ellipsis") << "mk" << "printing_receipt" << u"Ја печатиме вашата сметка\u2026"_qs;
        QTest::newRow("en en dash") << "en" << "setup_new_pin" << u"Staff PIN (opens this screen, 4\u20138 digits)"_qs;
        QTest::newRow("mk en dash") << "mk" << "setup_new_pin" << u"ПИН за персонал (го отвора овој екран, 4\u20138 цифри)"_qs;
        QTest::newRow("mk latin e grave") << "mk" << "profile_no_visits" << u"Сè уште нема посети."_qs;
        QTest::newRow("mk product name") << "mk" << "no_control" << u"Нема врска со Korvane Control на овој компјутер."_qs;
        QTest::newRow("mk same as en") << "mk" << "shift" << "Shift";
        // A % right after a placeholder stays plain text; call fills :percent and keeps the sign.
        QTest::newRow("en ends with percent") << "en" << "save_pct" << "Save :percent%";
        QTest::newRow("en gift card without an amount") << "en" << "gift_card_amount_needed" << "Choose an amount.";
        QTest::newRow("mk gift card without an amount") << "mk" << "gift_card_amount_needed" << u"Изберете износ."_qs;
        QTest::newRow("en add-ons taken out") << "en" << "addons_gone"
                                              << "No longer available, taken out of your cart: :names";
        QTest::newRow("mk add-ons taken out") << "mk" << "addons_gone"
                                              << u"Веќе не е достапно и е извадено од кошничката: :names"_qs;

        // These texts put the build's host in the middle, at the end, or just before the full
        // stop.
        QTest::newRow("en host inside")
            << "en" << "setup_preview_hint"
            << "Design and catalogue from " + host()
                   + " (Admin > Settings > Kiosk preview). No Control, terminal or receipts; nothing is sold.";
        QTest::newRow("mk host inside")
            << "mk" << "setup_preview_hint"
            << u"Изглед и каталог од "_qs + host()
                   + u" (Admin > Settings > Kiosk preview). Без Control, терминал и сметки; ништо не се продава."_qs;
        QTest::newRow("en host last") << "en" << "setup_preview_ok" << "Preview loaded from " + host();
        QTest::newRow("mk host last") << "mk" << "setup_preview_ok" << u"Прегледот е вчитан од "_qs + host();
        QTest::newRow("en host then stop") << "en" << "no_preview" << "Cannot load the kiosk preview from " + host() + ".";
        QTest::newRow("mk host then stop")
            << "mk" << "no_preview" << u"Прегледот на киоскот не може да се вчита од "_qs + host() + ".";

        QTest::newRow("mk items bought")
            << "mk" << "done_sub_items" << u"Ви благодариме! Покажете ја сметката на рецепција кога ќе го користите."_qs;
        QTest::newRow("en idle warning") << "en" << "idle_warning_stay" << "I'm still here";
        // No de table, so the English text is returned.
        QTest::newRow("unknown language shows english") << "de" << "yesterday" << "Yesterday";
        QTest::newRow("empty language shows english") << "" << "cancel" << "Cancel";
        // Codes are matched exactly: "MK" is not "mk" and falls back to English.
        QTest::newRow("language codes are exact") << "MK" << "cancel" << "Cancel";
        // A key no table has comes back as the key itself, whatever the language.
        QTest::newRow("en unknown key") << "en" << "profile_status_unknownword" << "profile_status_unknownword";
        QTest::newRow("mk unknown key") << "mk" << "profile_status_unknownword" << "profile_status_unknownword";
        QTest::newRow("de unknown key") << "de" << "no_such_key" << "no_such_key";
        // This key is put together at run time from a prefix and a status, so only this row shows
        // that such a value has a text.
        QTest::newRow("mk status built at run time") << "mk" << "profile_status_frozen" << u"Замрзната"_qs;
    }

    void get()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // language() gives back the code as passed, even one with no table, such as "de", "" or
        // "MK", not the language actually used.
        const Strings s(language);
        QCOMPARE(s.language(), language);
        QCOMPARE(s.get(key), expected);
    }

    // Replacement runs over the params in order, one plain substring replace per entry, with no
    // escaping and no check that a placeholder was filled.
    void call_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<Strings::Params>("params");
        QTest::addColumn<QString>("expected");

        QTest::newRow("en two placeholders") << "en" << "step_of" << Strings::Params{{"n", "2"}, {"total", "5"}}
                                             << "Step 2 of 5";
        QTest::newRow("mk two placeholders") << "mk" << "step_of" << Strings::Params{{"n", "2"}, {"total", "5"}}
                                             << u"Чекор 2 од 5"_qs;
        QTest::newRow("percent sign after placeholder") << "en" << "save_pct" << Strings::Params{{"percent", "15"}}
                                                        << "Save 15%";
        // An entry missing from the params leaves its placeholder on screen.
        QTest::newRow("missing entry stays") << "en" << "step_of" << Strings::Params{{"n", "2"}} << "Step 2 of :total";
        // With no params, call gives the same text as get.
        QTest::newRow("no params") << "en" << "hello_name" << Strings::Params{} << "Hello, :name!";
        QTest::newRow("extra entry harmless") << "en" << "hello_name"
                                              << Strings::Params{{"email", "a@b.mk"}, {"name", "Ana"}} << "Hello, Ana!";
        // Plain substring replacement: ":n" also matches the start of ":name".
        QTest::newRow("earlier entry wins") << "en" << "hello_name" << Strings::Params{{"n", "5"}, {"name", "Ana"}}
                                            << "Hello, 5ame!";
        // Putting "name" before "n" avoids the prefix clash: ":name" is already replaced when ":n"
        // is looked for.
        QTest::newRow("longer name first") << "en" << "hello_name" << Strings::Params{{"name", "Ana"}, {"n", "5"}}
                                           << "Hello, Ana!";
        // Sequential replacement: "n" first turns the text into "Step :total of :total", then
        // "total" fills both, giving "Step 5 of 5".
        QTest::newRow("replacements are not escaped") << "en" << "step_of"
                                                      << Strings::Params{{"n", ":total"}, {"total", "5"}} << "Step 5 of 5";
        // The key is in no table, so the key text itself is the template, and every occurrence of
        // :x is replaced.
        QTest::newRow("every occurrence") << "en" << "unknown :x or :x" << Strings::Params{{"x", "1"}} << "unknown 1 or 1";
        // Values are inserted exactly as given, spaces and dots included.
        QTest::newRow("mk fallback filled") << "mk" << "gift_card_range"
                                            << Strings::Params{{"min", "500 ден."}, {"max", "20.000 ден."}}
                                            << u"Помеѓу 500 ден. и 20.000 ден."_qs;
        QTest::newRow("mk email") << "mk" << "invoice_sent" << Strings::Params{{"email", "ana@example.mk"}}
                                  << u"Фактурата е испратена на ana@example.mk"_qs;
    }

    void call()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(Strings::Params, params);
        QFETCH(QString, expected);
        QCOMPARE(Strings(language).call(key, params), expected);
    }

    // Only 1 takes the singular; 0 and larger counts take the plural, in both languages, and de
    // falls back to English.
    void days_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("expected");

        QTest::newRow("en 0") << "en" << qint64(0) << "0 days";
        QTest::newRow("en 1") << "en" << qint64(1) << "1 day";
        QTest::newRow("en 2") << "en" << qint64(2) << "2 days";
        QTest::newRow("en 30") << "en" << qint64(30) << "30 days";
        QTest::newRow("mk 0") << "mk" << qint64(0) << u"0 дена"_qs;
        QTest::newRow("mk 1") << "mk" << qint64(1) << u"1 ден"_qs;
        QTest::newRow("mk 2") << "mk" << qint64(2) << u"2 дена"_qs;
        QTest::newRow("de 1") << "de" << qint64(1) << "1 day";
    }

    void days()
    {
        QFETCH(QString, language);
        QFETCH(qint64, n);
        QFETCH(QString, expected);
        QCOMPARE(Strings(language).days(n), expected);
    }

    // visit counts calendar days from now's date back to the moment's date: 0 gives "Today", 1
    // "Yesterday", 2 to 6 the weekday, and 7 or more, or any later date, gives "day Month". The
    // year is added only in that last form, and only when it differs from now's year. Times always
    // show two-digit hours.
    void visit_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("expected");

        // 5 March 2025 is a Wednesday.
        const QDateTime wed = at(2025, 3, 5, 10, 0);
        QTest::newRow("today") << "en" << wed << at(2025, 3, 5, 7, 5) << "Today, 07:05";
        QTest::newRow("mk today") << "mk" << wed << at(2025, 3, 5, 7, 5) << u"Денес, 07:05"_qs;
        QTest::newRow("today at midnight") << "en" << wed << at(2025, 3, 5, 0, 0) << "Today, 00:00";
        QTest::newRow("later today") << "en" << wed << at(2025, 3, 5, 23, 59) << "Today, 23:59";
        QTest::newRow("yesterday 23:59") << "en" << wed << at(2025, 3, 4, 23, 59) << "Yesterday, 23:59";
        QTest::newRow("mk yesterday") << "mk" << wed << at(2025, 3, 4, 18, 40) << u"Вчера, 18:40"_qs;
        // Two minutes apart but on different dates is still "Yesterday": dates are compared, not
        // elapsed time.
        QTest::newRow("yesterday seen just after midnight")
            << "en" << at(2025, 3, 5, 0, 1) << at(2025, 3, 4, 23, 59) << "Yesterday, 23:59";
        // Almost 48 hours apart, yet one calendar day back, so still "Yesterday".
        QTest::newRow("yesterday morning seen late") << "en" << at(2025, 3, 5, 23, 59) << at(2025, 3, 4, 0, 0)
                                                     << "Yesterday, 00:00";
        QTest::newRow("2 days back") << "en" << wed << at(2025, 3, 3, 7, 5) << "Monday, 07:05";
        QTest::newRow("mk 2 days back") << "mk" << wed << at(2025, 3, 3, 7, 5) << u"Понеделник, 07:05"_qs;
        QTest::newRow("3 days back") << "en" << wed << at(2025, 3, 2, 12, 30) << "Sunday, 12:30";
        QTest::newRow("mk 3 days back") << "mk" << wed << at(2025, 3, 2, 12, 30) << u"Недела, 12:30"_qs;
        QTest::newRow("6 days back") << "en" << wed << at(2025, 2, 27, 18, 40) << "Thursday, 18:40";
        QTest::newRow("mk 6 days back") << "mk" << wed << at(2025, 2, 27, 18, 40) << u"Четврток, 18:40"_qs;
        QTest::newRow("de weekday is english") << "de" << wed << at(2025, 3, 1, 9, 0) << "Saturday, 09:00";
        // Seven days back is the first count shown as a date instead of a weekday.
        QTest::newRow("7 days back") << "en" << wed << at(2025, 2, 26, 9, 0) << "26 February, 09:00";
        QTest::newRow("mk 7 days back") << "mk" << wed << at(2025, 2, 26, 9, 0) << u"26 февруари, 09:00"_qs;
        // The day of the month has no leading zero ("5"), while the time keeps its zero ("07:05").
        QTest::newRow("no leading zero on the day") << "en" << at(2025, 3, 20, 10, 0) << at(2025, 3, 5, 7, 5)
                                                    << "5 March, 07:05";
        QTest::newRow("de month is english") << "de" << at(2025, 3, 20, 10, 0) << at(2025, 3, 5, 7, 5)
                                             << "5 March, 07:05";
        // 20 December to 2 January is 13 days, so the date form is used, and the year differs, so
        // 2024 is shown.
        QTest::newRow("last year, offset 13") << "en" << at(2025, 1, 2, 10, 0) << at(2024, 12, 20, 9, 0)
                                              << "20 December 2024, 09:00";
        QTest::newRow("mk last year") << "mk" << at(2025, 1, 2, 10, 0) << at(2024, 12, 20, 9, 0)
                                      << u"20 декември 2024, 09:00"_qs;
        // One day back across a year change is still "Yesterday", with no year, because the year
        // appears only in the date form.
        QTest::newRow("last year, yesterday") << "en" << at(2025, 1, 1, 8, 0) << at(2024, 12, 31, 22, 15)
                                              << "Yesterday, 22:15";
        QTest::newRow("last year, weekday") << "en" << at(2025, 1, 2, 8, 0) << at(2024, 12, 30, 6, 0)
                                            << "Monday, 06:00";
        // A moment after now is never "Tomorrow"; it takes the date form.
        QTest::newRow("tomorrow") << "en" << wed << at(2025, 3, 6, 8, 0) << "6 March, 08:00";
        QTest::newRow("mk tomorrow") << "mk" << wed << at(2025, 3, 6, 8, 0) << u"6 март, 08:00"_qs;
        QTest::newRow("next year") << "en" << at(2025, 12, 31, 23, 0) << at(2026, 1, 1, 0, 30)
                                   << "1 January 2026, 00:30";
    }

    // Strings reads now from the clock passed in. Here the clock outlives the temporary Strings
    // that uses it.
    void visit()
    {
        QFETCH(QString, language);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, moment);
        QFETCH(QString, expected);
        ManualScheduler clock;
        clock.setNow(now);
        QCOMPARE(Strings(language, &clock).visit(moment), expected);
    }

    void visitFollowsTheClock()
    {
        // At 23:00 a moment of 22:45 is today. Advancing two hours moves now to 01:00 the next
        // day, so the same moment becomes yesterday, which shows that now is read on each call,
        // not when Strings is built.
        ManualScheduler clock(at(2025, 3, 5, 23, 0));
        const Strings s("en", &clock);
        const QDateTime moment = at(2025, 3, 5, 22, 45);
        QCOMPARE(s.visit(moment), "Today, 22:45");
        // advance takes milliseconds: 2 × 60 × 60 × 1000 = 7,200,000, two hours.
        clock.advance(2 * 60 * 60 * 1000);
        QCOMPARE(s.visit(moment), "Yesterday, 22:45");
    }

    void visitWithoutClockReadsTheSystemTime()
    {
        // With no clock passed, Strings reads the system time.
        const QString shown = Strings("en").visit(QDateTime::currentDateTime());
        // Midnight may fall between the two readings.
        QVERIFY2(shown.startsWith("Today, ") || shown.startsWith("Yesterday, "), qPrintable(shown));
    }

    // Across the change to summer time, elapsed hours and calendar days disagree. From 24 March
    // 10:00 to 31 March 10:00 is 7 × 24 − 1 = 167 hours, which whole 24-hour spans would count as
    // 6 days and show as a weekday. The expected date form shows that calendar days are counted.
    void visitCountsCalendarDaysAcrossDaylightSaving()
    {
        // The zone is set before any at() call and stays in force until the end of the test.
        const ScopedTimeZone zone("Europe/Skopje");
        // Summer time began at 02:00 on 30 March 2025, so that day had 23 hours.
        if (at(2025, 3, 30, 0, 0).msecsTo(at(2025, 3, 31, 0, 0)) != 23 * 60 * 60 * 1000)
            QSKIP("no time-zone data for Europe/Skopje here");

        ManualScheduler clock(at(2025, 3, 31, 10, 0));
        const Strings s("en", &clock);
        // Only 23 elapsed hours, but one calendar day back.
        QCOMPARE(s.visit(at(2025, 3, 30, 10, 0)), "Yesterday, 10:00");
        // Six calendar days back, so the weekday is shown.
        QCOMPARE(s.visit(at(2025, 3, 25, 10, 0)), "Tuesday, 10:00");
        QCOMPARE(s.visit(at(2025, 3, 24, 10, 0)), "24 March, 10:00");

        // A moment given in UTC is shown in local time.
        QCOMPARE(s.visit(QDateTime(QDate(2025, 3, 31), QTime(5, 5), Qt::UTC)), "Today, 07:05");
    }

    // Lists are in Monday-first and January-first order. de expects the English lists.
    void weekdaysAndMonthsInOrder_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("weekdays");
        QTest::addColumn<QStringList>("months");

        const QStringList enWeekdays{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
        const QStringList enMonths{"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
        QTest::newRow("en") << "en" << enWeekdays << enMonths;
        QTest::newRow("mk") << "mk"
                            << QStringList{u"Понеделник"_qs, u"Вторник"_qs, u"Среда"_qs, u"Четврток"_qs,
                                           u"Петок"_qs,      u"Сабота"_qs,  u"Недела"_qs}
                            << QStringList{u"јануари"_qs, u"февруари"_qs,  u"март"_qs,     u"април"_qs,
                                           u"мај"_qs,     u"јуни"_qs,      u"јули"_qs,     u"август"_qs,
                                           u"септември"_qs, u"октомври"_qs, u"ноември"_qs, u"декември"_qs};
        QTest::newRow("de") << "de" << enWeekdays << enMonths;
    }

    void weekdaysAndMonthsInOrder()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, weekdays);
        QFETCH(QStringList, months);

        // 3 March 2025 is a Monday; each day is seen two days later.
        ManualScheduler clock;
        // Each weekday is viewed from two days later, so visit always takes the weekday branch;
        // the months go through date.
        const Strings s(language, &clock);
        for (int i = 0; i < 7; ++i) {
            const QDate day = QDate(2025, 3, 3).addDays(i);
            // now is moved before each visit, because Strings reads the clock on every call.
            clock.setNow(QDateTime(day.addDays(2), QTime(12, 0)));
            QCOMPARE(s.visit(QDateTime(day, QTime(8, 0))), weekdays.at(i) + ", 08:00");
        }
        // date always shows the year, even the current one, unlike the date form of visit.
        for (int m = 1; m <= 12; ++m)
            QCOMPARE(s.date(QDate(2025, m, 1)), "1 " + months.at(m - 1) + " 2025");
    }

    // date writes the day without a leading zero, the full month name and the year; de falls back
    // to English.
    void date_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("expected");

        QTest::newRow("en") << "en" << QDate(2025, 3, 5) << "5 March 2025";
        QTest::newRow("mk") << "mk" << QDate(2025, 3, 5) << u"5 март 2025"_qs;
        QTest::newRow("two-digit day") << "en" << QDate(1999, 12, 31) << "31 December 1999";
        QTest::newRow("de") << "de" << QDate(2025, 3, 5) << "5 March 2025";
    }

    void date()
    {
        QFETCH(QString, language);
        QFETCH(QDate, day);
        QFETCH(QString, expected);
        const Strings s(language);
        QCOMPARE(s.date(day), expected);
        // The QDateTime overload uses the date part; 23:59 local time must not move to the next
        // day.
        QCOMPARE(s.date(QDateTime(day, QTime(23, 59))), expected);
    }
};

// The .moc include after this line is needed because the Q_OBJECT test class is declared in this
// .cpp file.
KIOSK_TEST_GUILESS_MAIN(TestStrings)
#include "test_strings.moc"
