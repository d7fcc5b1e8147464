#pragma once

#include "core/time/scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>

class ReaderInput;
class TextEditingController;

// When a card or code reader that types like a keyboard has finished: at
// once when it ends with Enter, else once it has been quiet for quietMs
// after sending at least `minimum` characters. Fewer characters without
// Enter are never a scan; they stay in front of whatever the reader sends
// next. Shared by every page that reads cards, so they cannot disagree about
// what a finished read is.
class ReaderScan : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 quietMs = 350;

    ReaderScan(Scheduler &scheduler, TextEditingController &scan, ReaderInput &input, int minimum,
               QObject *parent = nullptr);

    // While held (the page's input types into a field instead) the reader's
    // text is never scanned by the quiet timer.
    void setHeld(bool held);
    int minimum() const { return m_minimum; }

signals:
    // The reader has been quiet long enough: `text` is what it typed.
    void quiet(const QString &text);
    // Enter in the input, with the text of whatever the input edits now.
    void entered(const QString &text);

private:
    void onScanChanged();

    Scheduler &m_scheduler;
    TextEditingController &m_scan;
    QPointer<ReaderInput> m_input;
    int m_minimum;
    bool m_held = false;
    TimerHandle m_timer;
};
