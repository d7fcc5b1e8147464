/*
 * Listens on a free local port and keeps the raw head of the first request it gets, up to but
 * excluding the blank line. It answers that request with a fixed 200 carrying an empty JSON object
 * and closes. `url` builds addresses on the chosen port, and `waitForHead` processes events until
 * a head arrives or the time runs out.
 */
#include "raw_http_recorder.h"

#include "task_helpers.h"

#include <QTcpSocket>

RawHttpRecorder::RawHttpRecorder(QObject *parent) : QObject(parent)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                // Each connection has its own buffer that grows across readyRead calls, because
                // the head may arrive in several pieces.
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                // Once a head is stored, later requests are never answered and their connections
                // stay open.
                if (end < 0 || !m_head.isEmpty())
                    return;
                m_head = buffer->left(end);
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                              "Content-Length: 2\r\nConnection: close\r\n\r\n{}");
                socket->disconnectFromHost();
            });
        }
    });
}

QUrl RawHttpRecorder::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

bool RawHttpRecorder::waitForHead(int timeoutMs) const
{
    return processEventsUntil([this] { return !m_head.isEmpty(); }, timeoutMs);
}
