#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QUrl>

// A bare TCP listener on 127.0.0.1 that keeps the bytes of the first request
// head exactly as the client sent them and answers "200 {}". For what an HTTP
// server normalises away, such as the blank that ends "Bearer " (header values
// lose surrounding blanks when parsed).
class RawHttpRecorder : public QObject {
    Q_OBJECT

public:
    explicit RawHttpRecorder(QObject *parent = nullptr);

    QUrl url(const QString &path = QStringLiteral("/")) const;
    // The request line and header lines, up to and excluding the empty line.
    const QByteArray &head() const { return m_head; }
    bool waitForHead(int timeoutMs = 5000) const;

private:
    QTcpServer m_server;
    QByteArray m_head;
};
