/*
 * Builds the replies the server sends and carries one request through to its outcome. StubReply's
 * factories make JSON bodies, empty replies and the HTML bodies used for faults. A StubExchange
 * wraps the responder and socket and ends the request by send, drop, lose, sendCut or hold. Each
 * of these sets m_done, so any later call does nothing. Each outcome writes one log line with the
 * method, path, a status word and the elapsed milliseconds.
 */
#include "stub_exchange.h"

#include <QTimer>

#include <algorithm>

StubReply StubReply::json(int status, const Json &body)
{
    StubReply reply;
    reply.status = status;
    reply.contentType = "application/json; charset=utf-8";
    reply.body = JsonRead::dump(body);
    return reply;
}

StubReply StubReply::message(int status, const QString &text)
{
    Json body = Json::object();
    body["message"] = JsonRead::toStd(text);
    // Every plain-text failure becomes {"message": text}, so clients read errors the same way as
    // other JSON replies.
    return json(status, body);
}

StubReply StubReply::noContent()
{
    // No content type and no body; headersOf then adds neither Content-Type nor Content-Length.
    StubReply reply;
    reply.status = 204;
    return reply;
}

StubReply StubReply::htmlError()
{
    StubReply reply;
    reply.status = 500;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = "<!DOCTYPE html>\n<html><head><title>500 Internal Server Error</title></head>"
                 "<body><h1>Internal Server Error</h1></body></html>\n";
    return reply;
}

StubReply StubReply::badGateway()
{
    StubReply reply;
    reply.status = 502;
    reply.contentType = "text/html";
    reply.body = "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n"
                 "<center><h1>502 Bad Gateway</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n";
    return reply;
}

StubReply StubReply::notJson()
{
    StubReply reply;
    reply.status = 200;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = "<!DOCTYPE html>\n<html><head><title>Please wait</title></head>"
                 "<body><p>The service is busy. Please try again.</p></body></html>\n";
    return reply;
}

StubExchange::StubExchange(QHttpServerResponder &&responder, QTcpSocket *socket, QByteArray method,
                           QString loggablePath, Log log)
    : m_responder(std::move(responder)), m_socket(socket), m_method(std::move(method)),
      m_path(std::move(loggablePath)), m_log(std::move(log))
{
    m_started.start();
}

bool StubExchange::isOpen() const
{
    // A socket that is null or no longer connected counts as closed, as does an exchange already
    // ended.
    return !m_done && m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void StubExchange::send(const StubReply &reply)
{
    if (m_done)
        return;
    if (!isOpen()) {
        // The client gave up; QtHttpServer may already have deleted the socket.
        m_done = true;
        logLine(QStringLiteral("gone"));
        return;
    }
    // 204 and 304 never carry a body, even when the reply has one set.
    const bool bodiless = reply.status == 204 || reply.status == 304;
    writeHead(reply.status, headersOf(reply));
    m_responder.writeBody(bodiless ? QByteArray() : reply.body);
    finished(reply.status);
}

QList<QPair<QByteArray, QByteArray>> StubExchange::headersOf(const StubReply &reply) const
{
    QList<QPair<QByteArray, QByteArray>> headers = reply.headers;
    // Content-Type goes first, ahead of the reply's own headers.
    if (!reply.contentType.isEmpty())
        headers.prepend({"Content-Type", reply.contentType});
    // Content-Length is the full body size; sendCut depends on this to announce more bytes than it
    // writes.
    if (reply.status != 204 && reply.status != 304)
        headers.append({"Content-Length", QByteArray::number(reply.body.size())});
    return headers;
}

void StubExchange::drop()
{
    if (m_done)
        return;
    m_done = true;
    logLine(QStringLiteral("dropped"));
    // Abort resets the connection at once, so the client sees no reply at all.
    closeSoon(true);
}

void StubExchange::lose(const StubReply &reply, const QString &how)
{
    // Any other word, including "reset", falls through to drop.
    if (how == QLatin1String("502"))
        send(StubReply::badGateway());
    else if (how == QLatin1String("not_json"))
        send(StubReply::notJson());
    else if (how == QLatin1String("cut"))
        sendCut(reply);
    else if (how == QLatin1String("late"))
        hold();
    else
        drop();
}

void StubExchange::sendCut(const StubReply &reply)
{
    if (m_done)
        return;
    if (!isOpen()) {
        m_done = true;
        logLine(QStringLiteral("gone"));
        return;
    }
    writeHead(reply.status, headersOf(reply));
    if (reply.body.isEmpty()) {
        // Nothing to cut in a reply without a body: the head stops before
        // its blank line instead.
    } else {
        // About half the body, at least one byte: a 9-byte body sends 4 of the 9 bytes its
        // Content-Length promised.
        m_responder.writeBody(reply.body.left(std::max<qsizetype>(1, reply.body.size() / 2)));
    }
    m_done = true;
    logLine(QStringLiteral("cut"));
    // What was written goes out before the connection closes.
    closeSoon(false);
}

void StubExchange::hold()
{
    // The socket is left open with nothing written, so only the client's own time limit ends the
    // request.
    if (m_done)
        return;
    m_done = true;
    logLine(QStringLiteral("held"));
}

void StubExchange::closeSoon(bool abort)
{
    // Closed from the event loop: QtHttpServer is still inside its read
    // handler for this socket while the request is being handled.
    if (m_socket) {
        QTimer::singleShot(0, m_socket, [socket = m_socket, abort] {
            if (!socket)
                return;
            // abort discards anything unsent, while disconnectFromHost first lets written data go
            // out.
            if (abort)
                socket->abort();
            else
                socket->disconnectFromHost();
        });
    }
}

void StubExchange::writeHead(int status, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    m_responder.writeStatusLine(QHttpServerResponder::StatusCode(status));
    for (const auto &[key, value] : headers)
        m_responder.writeHeader(key, value);
}

void StubExchange::finished(int status)
{
    if (m_done)
        return;
    m_done = true;
    logLine(QString::number(status));
}

void StubExchange::logLine(const QString &status)
{
    // Without a log callback the exchange writes no line.
    if (m_log)
        m_log(QStringLiteral("%1 %2 %3 %4ms").arg(QString::fromLatin1(m_method), m_path, status)
                  .arg(m_started.elapsed()));
}
