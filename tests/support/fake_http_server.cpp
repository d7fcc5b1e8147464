/*
 * Runs a real HTTP server on localhost that records every request and answers it from scripted
 * FakeReply values. The FakeReply builders return copies with a delay, trickle, cut or reset
 * setting. handleRequest records the request, replyFor picks its reply, and the reply then goes
 * out one of four ways: bytes written straight to the socket for a reset or cut, an immediate
 * responder write, a timed write, or a body trickled one byte per tick. Responders answered later
 * are kept in m_held, and timed writes first check a QPointer to the socket.
 */
#include "fake_http_server.h"

#include "task_helpers.h"

#include <QtHttpServer/QHttpServerRequest>

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Routes are keyed by these verb strings, so a route set with "GET" matches a Get request; any
// other method becomes "UNKNOWN" and matches only a route set under that literal.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

} // namespace

FakeReply FakeReply::json(int status, const QByteArray &body)
{
    return raw(status, "application/json; charset=utf-8", body);
}

FakeReply FakeReply::raw(int status, const QByteArray &contentType, const QByteArray &body)
{
    FakeReply reply;
    reply.status = status;
    // An empty content type adds no header at all, so writeHead sends exactly the listed headers
    // plus Content-Length.
    if (!contentType.isEmpty())
        reply.headers.append({"Content-Type", contentType});
    reply.body = body;
    return reply;
}

FakeReply FakeReply::noContent()
{
    FakeReply reply;
    reply.status = 204;
    return reply;
}

FakeReply FakeReply::never()
{
    FakeReply reply;
    // A negative delay falls through every write branch of handleRequest, so the responder is held
    // and the request stays unanswered while the server lives.
    reply.delayMs = -1;
    return reply;
}

FakeReply FakeReply::resetConnection()
{
    FakeReply reply;
    // handleRequest sends no bytes for this reply and only disconnects.
    reply.reset = true;
    return reply;
}

FakeReply FakeReply::cutAfter(int bytes) const
{
    // Each modifier changes a copy, so chains like json(200, b).cutAfter(3) leave the original
    // reply untouched and keep its status, headers and body.
    FakeReply copy = *this;
    copy.cutAfterBytes = bytes;
    return copy;
}

FakeReply FakeReply::after(int ms) const
{
    FakeReply copy = *this;
    copy.delayMs = ms;
    return copy;
}

FakeReply FakeReply::trickled(int intervalMs) const
{
    FakeReply copy = *this;
    copy.trickleMs = intervalMs;
    return copy;
}

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    // Linear scan where the first match wins; later headers with the same name are not seen.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

FakeHttpServer::FakeHttpServer(QObject *parent) : QAbstractHttpServer(parent)
{
    // Port 0 lets the OS pick a free port; listen returns 0 when it fails, and url() then names
    // port 0.
    m_port = listen(QHostAddress::LocalHost, 0);
}

FakeHttpServer::~FakeHttpServer() = default;

QUrl FakeHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

void FakeHttpServer::route(const QByteArray &method, const QString &path, const FakeReply &reply)
{
    // replyFor checks answers before fixed routes, so a stale answer for the same key would shadow
    // the new reply; each key keeps only one kind.
    m_answers.remove({method, path});
    m_routes.insert({method, path}, reply);
}

void FakeHttpServer::route(const QByteArray &method, const QString &path, Answer answer)
{
    m_routes.remove({method, path});
    m_answers.insert({method, path}, std::move(answer));
}

void FakeHttpServer::enqueue(const FakeReply &reply)
{
    m_queue.enqueue(reply);
}

bool FakeHttpServer::waitForRequests(int count, int timeoutMs) const
{
    // The count covers every request since construction, not only those after this call.
    return processEventsUntil([this, count] { return m_requests.size() >= count; }, timeoutMs);
}

quint16 FakeHttpServer::closedPort()
{
    // The port is free when returned but nothing holds it, so a test can use it to see a refused
    // connection; 0 means no port could be bound.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

FakeReply FakeHttpServer::replyFor(const RecordedRequest &request)
{
    // Routes ignore the query: "/orders/A1?wait=25" looks up "/orders/A1". Routes serve every
    // matching request, while a queued reply is used once.
    const QString path = request.target.section(QLatin1Char('?'), 0, 0);
    const auto answered = m_answers.constFind({request.method, path});
    if (answered != m_answers.constEnd())
        return (*answered)(request);
    const auto routed = m_routes.constFind({request.method, path});
    if (routed != m_routes.constEnd())
        return *routed;
    if (!m_queue.isEmpty())
        return m_queue.dequeue();
    return FakeReply::json(404, R"({"message":"no scripted reply"})");
}

bool FakeHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    const QUrl url = request.url();
    recorded.target = url.path(QUrl::FullyEncoded);
    if (url.hasQuery())
        recorded.target += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    recorded.headers = request.headers();
    recorded.body = request.body();
    // Recorded before the reply is chosen, so requests() lists it even when the reply is never
    // written.
    m_requests.append(recorded);

    const FakeReply reply = replyFor(recorded);
    // Content-Length carries the full body size while only cutAfterBytes bytes follow: a 10-byte
    // body cut after 4 announces 10, sends 4, then disconnects. A reset leaves wire empty and only
    // disconnects.
    if (reply.reset || reply.cutAfterBytes >= 0) {
        // Written past QtHttpServer, which would finish the reply properly.
        QByteArray wire;
        if (!reply.reset) {
            wire = "HTTP/1.1 " + QByteArray::number(reply.status) + " OK\r\n";
            for (const auto &[name, value] : reply.headers)
                wire += name + ": " + value + "\r\n";
            wire += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
            wire += reply.body.left(reply.cutAfterBytes);
        }
        // With the socket as context object, the zero-delay write runs after handleRequest returns
        // and is dropped if the socket is deleted first.
        QTimer::singleShot(0, socket, [socket, wire] {
            if (!wire.isEmpty()) {
                socket->write(wire);
                socket->flush();
            }
            socket->disconnectFromHost();
        });
        return true;
    }
    if (reply.delayMs == 0 && reply.trickleMs <= 0) {
        QHttpServerResponder responder = makeResponder(request, socket);
        write(responder, reply);
        return true;
    }
    // A responder written later must outlive this call. It must not write
    // once the client has gone (a client that timed out closes the
    // connection and QtHttpServer 6.4 deletes the socket under it).
    auto held = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    // The server's own copy keeps the responder alive even when no timer captures it, as for a
    // reply that never comes.
    m_held.push_back(held);
    // A trickle with a positive delay starts after that delay; with a negative delay nothing is
    // written.
    if (reply.trickleMs > 0) {
        if (reply.delayMs == 0) {
            startTrickle(held, reply, socket);
        } else if (reply.delayMs > 0) {
            QTimer::singleShot(reply.delayMs, this,
                               [this, held, reply, alive = QPointer<QTcpSocket>(socket)] {
                                   if (alive)
                                       startTrickle(held, reply, alive);
                               });
        }
        return true;
    }
    if (reply.delayMs > 0) {
        QTimer::singleShot(reply.delayMs, this, [held, reply, alive = QPointer<QTcpSocket>(socket)] {
            if (alive)
                write(*held, reply);
        });
    }
    return true;
}

void FakeHttpServer::startTrickle(const std::shared_ptr<QHttpServerResponder> &responder,
                                  const FakeReply &reply, QTcpSocket *socket)
{
    writeHead(*responder, reply);
    // An empty body is ended at once with an empty write, as there is nothing to trickle.
    if (reply.body.isEmpty()) {
        responder->writeBody(QByteArray());
        return;
    }
    // QHttpServerResponder ends the headers at the first piece of body and
    // writes every later piece straight to the socket, so the client sees
    // the reply grow byte by byte.
    auto *timer = new QTimer(this);
    timer->setInterval(reply.trickleMs);
    // Shared between ticks as the index of the next byte: body "abc" at 100 ms sends 'a', 'b', 'c'
    // at 100, 200 and 300 ms, then the timer stops and deletes itself.
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, this,
            [timer, responder, sent, body = reply.body, alive = QPointer<QTcpSocket>(socket)] {
                // The client may give up half way and close the connection.
                if (!alive || !alive->isOpen()) {
                    timer->stop();
                    timer->deleteLater();
                    return;
                }
                responder->writeBody(body.mid(*sent, 1));
                if (++*sent >= body.size()) {
                    timer->stop();
                    timer->deleteLater();
                }
            });
    timer->start();
}

void FakeHttpServer::missingHandler(const QHttpServerRequest &, QTcpSocket *)
{
    // Every request is handled above.
}

void FakeHttpServer::write(QHttpServerResponder &responder, const FakeReply &reply)
{
    writeHead(responder, reply);
    // 204 and 304 send an empty body even when the reply has one.
    const bool bodiless = reply.status == 204 || reply.status == 304;
    responder.writeBody(bodiless ? QByteArray() : reply.body);
}

void FakeHttpServer::writeHead(QHttpServerResponder &responder, const FakeReply &reply)
{
    // The loop notes a Content-Length the caller listed (any case), so it is not written twice.
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    bool hasLength = false;
    for (const auto &[key, value] : reply.headers) {
        responder.writeHeader(key, value);
        hasLength = hasLength || key.compare("Content-Length", Qt::CaseInsensitive) == 0;
    }
    // 204 and 304 carry no body and no length.
    const bool bodiless = reply.status == 204 || reply.status == 304;
    if (!hasLength && !bodiless)
        responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
}
