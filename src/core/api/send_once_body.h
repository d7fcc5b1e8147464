#pragma once

#include <QByteArray>
#include <QIODevice>

// The body of a request that must reach the server at most once.
//
// Qt's HTTP client sends a request again, on its own, when the connection
// closes before the reply's status line: the server may well have acted on
// the first copy (made the order, asked the terminal for the card) and only
// its answer was lost. For a body it cannot read a second time it fails the
// request instead (ContentReSendError), and the caller, who knows what the
// request was for, asks the server what became of it.
class SendOnceBody final : public QIODevice {
    Q_OBJECT

public:
    explicit SendOnceBody(QByteArray bytes, QObject *parent = nullptr);

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override;
    qint64 size() const override { return m_bytes.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};
