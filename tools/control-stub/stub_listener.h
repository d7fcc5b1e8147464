#pragma once

#include "stub_exchange.h"
#include "stub_request.h"

#include <QTcpServer>

#include <functional>
#include <optional>

class QTcpSocket;

// A request's head, as far as the stand-in judges it before reading on.
struct RequestHead {
    StubRequest request; // without a body
    std::optional<qint64> contentLength;
    bool chunked = false;
};

// The stand-in's listening socket. Each connection passes here before
// QtHttpServer reads it, because QtHttpServer holds a whole request in
// memory, body and all, before the server is asked about it: a request is
// judged on its head (the token, the length it announces) as soon as the
// head is in, and a refused one never reaches QtHttpServer. Its body is
// read away and dropped as it comes.
//
// This relies on QtHttpServer reading everything there is on each readyRead
// (6.4 does): what this listener finds waiting when its own handler runs
// first is what arrived since the last time.
class StubListener : public QTcpServer {
    Q_OBJECT

public:
    // A reply refuses the request: it is written at once and the connection
    // closes once the body announced has come in and been dropped.
    using Judge = std::function<std::optional<StubReply>(const RequestHead &head)>;

    // `httpServer` is the QtHttpServer the connections go on to: its reading
    // of a refused connection is stopped.
    StubListener(QObject *httpServer, Judge judge, StubExchange::Log log, QObject *parent = nullptr);

    // A head that is not in after this many bytes is refused.
    static constexpr qint64 maxHeadBytes = 64 * 1024;

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    struct Connection;
    void readable(QTcpSocket *socket, Connection &connection);
    bool judgeHead(QTcpSocket *socket, Connection &connection);
    void refuse(QTcpSocket *socket, Connection &connection, const QByteArray &method, const QString &path,
                const StubReply &reply, std::optional<qint64> bodyLeft);
    static void drain(QTcpSocket *socket, Connection &connection);

    QObject *m_httpServer;
    Judge m_judge;
    StubExchange::Log m_log;
};
