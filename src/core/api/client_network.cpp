/*
 * Owns the network manager shared by a client's requests and tracks the replies still under way.
 * Callers take the manager from open(), await each reply through follow() under a deadline, and
 * release it with done(). The manager is deleted only once the network is closed and no tracked
 * reply remains. abortUnderWay also aborts every tracked reply and marks it, so its follow()
 * throws closedError().
 */
#include "core/api/client_network.h"

#include "core/api/request_deadline.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

constexpr const char *abortedOnCloseProperty = "korvaneAbortedOnClose";

} // namespace

ClientNetwork::ClientNetwork(QObject *owner) : m_network(new QNetworkAccessManager(owner)) {}

TransportError ClientNetwork::closedError()
{
    return TransportError(TransportError::Kind::network, QStringLiteral("client closed"));
}

QNetworkAccessManager &ClientNetwork::open()
{
    if (m_closed || !m_network)
        throw closedError();
    return *m_network;
}

QCoro::Task<void> ClientNetwork::follow(QNetworkReply *reply, std::chrono::milliseconds limit)
{
    RequestDeadline::arm(reply, limit);
    m_underWay.append(reply);
    co_await reply;
    // The reply leaves the list before done() runs, so releaseWhenIdle there can see the list
    // empty.
    m_underWay.removeOne(reply);
    if (reply->property(abortedOnCloseProperty).toBool()) {
        done(reply);
        throw closedError();
    }
}

void ClientNetwork::done(QNetworkReply *reply)
{
    reply->deleteLater();
    releaseWhenIdle();
}

void ClientNetwork::close()
{
    m_closed = true;
    releaseWhenIdle();
}

void ClientNetwork::abortUnderWay()
{
    close();
    // abort() ends each reply at once: its call resumes from in here.
    const QList<QPointer<QNetworkReply>> underWay = m_underWay;
    for (const QPointer<QNetworkReply> &reply : underWay) {
        if (reply) {
            reply->setProperty(abortedOnCloseProperty, true);
            reply->abort();
        }
    }
}

void ClientNetwork::releaseWhenIdle()
{
    if (m_closed && m_underWay.isEmpty() && m_network)
        m_network->deleteLater();
}
