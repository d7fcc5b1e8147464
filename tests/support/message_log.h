/*
 * Installs a Qt message handler for as long as the log lives and puts the previous one back when
 * it goes. The handler appends each message to whichever log the static pointer names, so only one
 * log collects at a time. Copying is deleted because that pointer holds this object's address.
 */
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Collects every Qt log message written while it lives.
class MessageLog {
public:
    struct Entry {
        QtMsgType type;
        QString text;
    };

    MessageLog() { m_previous = qInstallMessageHandler(&MessageLog::handle); current() = this; }
    ~MessageLog()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    const QList<Entry> &entries() const { return m_entries; }

    QList<Entry> containing(const QString &needle) const
    {
        QList<Entry> found;
        for (const Entry &entry : m_entries) {
            if (entry.text.contains(needle))
                found.append(entry);
        }
        return found;
    }

private:
    static MessageLog *&current()
    {
        static MessageLog *log = nullptr;
        return log;
    }

    // The context is dropped and nothing is passed on to the previous handler, so messages stay
    // out of the usual output while a log lives.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (MessageLog *log = current())
            log->m_entries.append({type, text});
    }

    QtMessageHandler m_previous = nullptr;
    QList<Entry> m_entries;
};
