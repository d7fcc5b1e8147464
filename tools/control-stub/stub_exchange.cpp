#include "stub_exchange.h"

#include <QTimer>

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
    return json(status, body);
}

StubReply StubReply::noContent()
{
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

StubExchange::StubExchange(QHttpServerResponder &&responder, QTcpSocket *socket, QByteArray method,
                           QString loggablePath, Log log)
    : m_responder(std::move(responder)), m_socket(socket), m_method(std::move(method)),
      m_path(std::move(loggablePath)), m_log(std::move(log))
{
    m_started.start();
}

bool StubExchange::isOpen() const
{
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
    QList<QPair<QByteArray, QByteArray>> headers = reply.headers;
    if (!reply.contentType.isEmpty())
        headers.prepend({"Content-Type", reply.contentType});
    const bool bodiless = reply.status == 204 || reply.status == 304;
    if (!bodiless)
        headers.append({"Content-Length", QByteArray::number(reply.body.size())});
    writeHead(reply.status, headers);
    m_responder.writeBody(bodiless ? QByteArray() : reply.body);
    finished(reply.status);
}

void StubExchange::drop()
{
    if (m_done)
        return;
    m_done = true;
    logLine(QStringLiteral("dropped"));
    // Closed from the event loop: QtHttpServer is still inside its read
    // handler for this socket while the request is being handled.
    if (m_socket) {
        QTimer::singleShot(0, m_socket, [socket = m_socket] {
            if (socket)
                socket->abort();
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
    if (m_log)
        m_log(QStringLiteral("%1 %2 %3 %4ms").arg(QString::fromLatin1(m_method), m_path, status)
                  .arg(m_started.elapsed()));
}
