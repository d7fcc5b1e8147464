#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

class Scheduler;

// Customer-facing texts and the few formats that depend on the language.
// A value: made afresh whenever a screen asks for its texts, so a change of
// language shows on the next rebuild without anything to invalidate.
class Strings {
public:
    // Placeholder name (without the colon) and its replacement, applied in order.
    using Params = QList<QPair<QString, QString>>;

    // `clock` gives "now" for visit(); without one the system clock is read.
    // It must outlive this value.
    explicit Strings(QString language, const Scheduler *clock = nullptr);

    QString language() const { return m_language; }

    // The text in this language, else the English text, else the key itself.
    QString get(const QString &key) const;
    // get() with every ":name" replaced by its value, entry by entry.
    QString call(const QString &key, const Params &params) const;

    // "1 day", "30 days".
    QString days(qint64 n) const;
    // When a visit happened, relative to today, with its time of day:
    // "Yesterday, 18:40", "Monday, 07:05", "12 January 2024, 09:00".
    QString visit(const QDateTime &moment) const;
    // "5 March 2025".
    QString date(const QDate &d) const;
    QString date(const QDateTime &moment) const;

private:
    QString month(int m) const;
    QString weekday(int dayOfWeek) const;
    QDateTime now() const;

    QString m_language;
    const Scheduler *m_clock = nullptr;
};
