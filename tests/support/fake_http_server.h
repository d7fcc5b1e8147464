#pragma once

#include <QtHttpServer/QAbstractHttpServer>
#include <QtHttpServer/QHttpServerResponder>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QQueue>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

// One scripted reply of FakeHttpServer: status, headers and body bytes exactly
// as they go on the wire, written after `delayMs` (never, when negative).
// With `trickleMs` above 0 the status line and headers (the full
// Content-Length among them) go out at once and the body follows one byte
// every `trickleMs`: a server that keeps a connection busy without finishing.
struct FakeReply {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;
    int trickleMs = 0;
    // Close the connection without a word, as a server that dies does.
    bool reset = false;
    // When 0 or more: the head with the full Content-Length and only this
    // many bytes of the body, then the connection closes.
    int cutAfterBytes = -1;

    // A JSON reply with "Content-Type: application/json; charset=utf-8".
    static FakeReply json(int status, const QByteArray &body);
    // A reply with the given Content-Type, or none at all when it is empty.
    static FakeReply raw(int status, const QByteArray &contentType, const QByteArray &body);
    static FakeReply noContent();
    static FakeReply never();
    static FakeReply resetConnection();

    FakeReply after(int ms) const;
    FakeReply trickled(int intervalMs) const;
    FakeReply cutAfter(int bytes) const;
};
Q_DECLARE_METATYPE(FakeReply)

// A request as the server received it.
struct RecordedRequest {
    QByteArray method;
    // Path and query as they came on the wire, percent-encoding kept:
    // "/kiosk/orders/A1?wait=25&version=7".
    QString target;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The value of the first header named `name` (any case); empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
};

// A real HTTP server on 127.0.0.1 and a free port, scripted per test. A request
// takes the reply of its route (method and path, no query) when one is set,
// else the next reply of the queue; with neither it gets a 404 JSON reply.
// Every request is recorded. Replies that are due later, or never, are held
// until the server is destroyed.
class FakeHttpServer : public QAbstractHttpServer {
    Q_OBJECT

public:
    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by `path`.
    QUrl url(const QString &path = QStringLiteral("/")) const;

    void route(const QByteArray &method, const QString &path, const FakeReply &reply);
    // A route whose reply is worked out from each request as it comes, for
    // a Control whose answers depend on what it was asked before.
    using Answer = std::function<FakeReply(const RecordedRequest &)>;
    void route(const QByteArray &method, const QString &path, Answer answer);
    void enqueue(const FakeReply &reply);

    const QList<RecordedRequest> &requests() const { return m_requests; }
    // Waits (processing events) until `count` requests arrived.
    bool waitForRequests(int count, int timeoutMs = 5000) const;

    // A port on 127.0.0.1 where nothing listens: bound once, then released.
    static quint16 closedPort();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    FakeReply replyFor(const RecordedRequest &request);
    static void write(QHttpServerResponder &responder, const FakeReply &reply);
    static void writeHead(QHttpServerResponder &responder, const FakeReply &reply);
    void startTrickle(const std::shared_ptr<QHttpServerResponder> &responder, const FakeReply &reply,
                      QTcpSocket *socket);

    quint16 m_port = 0;
    QMap<QPair<QByteArray, QString>, FakeReply> m_routes;
    QMap<QPair<QByteArray, QString>, Answer> m_answers;
    QQueue<FakeReply> m_queue;
    QList<RecordedRequest> m_requests;
    std::vector<std::shared_ptr<QHttpServerResponder>> m_held;
};
