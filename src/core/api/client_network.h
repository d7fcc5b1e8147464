#pragma once

#include "core/api/control_errors.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;
class QObject;

// The HTTP side of a client that can be closed, shared by the clients of
// Control and of the cloud portal.
//
// Closed, it sends nothing more; the calls under way still end with their
// answers, and the connections go after the last of them. A kiosk that is
// closing aborts those calls instead: their answers have nobody left to go
// to, and connections left open would outlive the program's event loop.
class ClientNetwork {
public:
    // The connections are children of `owner` and go with it at the latest.
    explicit ClientNetwork(QObject *owner);

    // Where a new request is sent; TransportError "client closed" once closed.
    QNetworkAccessManager &open();
    // Waits for `reply`, sent through open(), to end; it is aborted past
    // `limit` (see RequestDeadline). Fails with "client closed" when
    // abortUnderWay() ended it, the reply already given back.
    QCoro::Task<void> follow(QNetworkReply *reply, std::chrono::milliseconds limit);
    // Gives back a followed reply once read.
    void done(QNetworkReply *reply);

    void close();
    // Closes, and ends every call under way at once.
    void abortUnderWay();

    static TransportError closedError();

private:
    void releaseWhenIdle();

    QPointer<QNetworkAccessManager> m_network;
    QList<QPointer<QNetworkReply>> m_underWay;
    bool m_closed = false;
};
