#pragma once

#include "core/api/json_read.h"

#include <QtHttpServer/QHttpServerResponder>

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

#include <functional>

// A reply before it goes on the wire.
struct StubReply {
    int status = 200;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // "application/json; charset=utf-8", as the kiosk decodes by the charset.
    static StubReply json(int status, const Json &body);
    // {"message": text}: the kiosk shows Control's message as it comes.
    static StubReply message(int status, const QString &text);
    static StubReply noContent();
    // What a web server in front of a broken Control sends: an HTML page.
    static StubReply htmlError();
    // What a proxy sends when Control's reply never reached it.
    static StubReply badGateway();
    // A 200 whose body is a page, not JSON: a captive portal or a filter
    // answering in Control's place.
    static StubReply notJson();
};

// One request on its way to a reply, perhaps much later (a long poll, an
// added latency). Writes at most once, never to a connection the client
// already closed, and logs one line when it is done.
class StubExchange {
public:
    using Log = std::function<void(const QString &line)>;

    StubExchange(QHttpServerResponder &&responder, QTcpSocket *socket, QByteArray method,
                 QString loggablePath, Log log);

    bool isOpen() const;
    bool isDone() const { return m_done; }

    void send(const StubReply &reply);
    // Closes the connection without a word, as a crashed Control would.
    void drop();
    // Loses the reply the way a StubFaults loss mode names: "reset",
    // "502", "cut", "not_json" or "late".
    void lose(const StubReply &reply, const QString &how);

    // For replies that stream their body: the head is written here, the
    // body by the caller through responder(); `finished` logs it.
    void writeHead(int status, const QList<QPair<QByteArray, QByteArray>> &headers);
    void finished(int status);
    QHttpServerResponder &responder() { return m_responder; }
    QTcpSocket *socket() const { return m_socket; }

private:
    // The head with the reply's full length, part of its body, and then the
    // connection closes.
    void sendCut(const StubReply &reply);
    // Never answers; the client's own time limit ends the wait.
    void hold();
    void closeSoon(bool abort);
    QList<QPair<QByteArray, QByteArray>> headersOf(const StubReply &reply) const;
    void logLine(const QString &status);

    QHttpServerResponder m_responder;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_method;
    QString m_path;
    Log m_log;
    QElapsedTimer m_started;
    bool m_done = false;
};
