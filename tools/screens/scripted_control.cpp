/*
 * Answers the kiosk's requests to Control from a QHttpServer on the loopback address, on a port
 * the system picks. Health, config, catalogue, profile and asset answers are read at request time
 * from whatever the setters last stored and are sent at once. Order and payment posts go through
 * answer, which replies after the order delay. A request for a single order gets 404 until
 * setOrderAsked, and the current order always gets 204 No Content.
 */
#include "scripted_control.h"

#include <QHostAddress>
#include <QHttpServerResponse>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

QHttpServerResponse json(const QByteArray &body)
{
    return QHttpServerResponse("application/json; charset=utf-8", body);
}

} // namespace

ScriptedControl::ScriptedControl()
{
    m_server.route("/health", [this] { return json(m_health); });
    m_server.route("/config", [this] { return json(m_config); });
    m_server.route("/catalog", [this] { return json(m_catalog); });
    m_server.route("/orders/current", [] { return QHttpServerResponse(QHttpServerResponder::StatusCode::NoContent); });
    m_server.route("/orders", QHttpServerRequest::Method::Post,
                   [this](const QHttpServerRequest &, QHttpServerResponder &&responder) {
                       answer(std::move(responder), m_order, m_orderStatus);
                   });
    // Until setPayment gives its own answer, payment is answered with the order's body and status;
    // both wait the same order delay.
    m_server.route("/orders/<arg>/pay", QHttpServerRequest::Method::Post,
                   [this](const QString &, const QHttpServerRequest &, QHttpServerResponder &&responder) {
                       if (m_payment.isEmpty())
                           answer(std::move(responder), m_order, m_orderStatus);
                       else
                           answer(std::move(responder), m_payment, m_paymentStatus);
                   });
    m_server.route("/orders/<arg>", QHttpServerRequest::Method::Get, [this](const QString &) {
        if (m_orderAsked.isEmpty())
            return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
        return json(m_orderAsked);
    });
    m_server.route("/members/profile", QHttpServerRequest::Method::Post, [this] {
        if (m_profile.isEmpty())
            return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
        return json(m_profile);
    });
    m_server.route("/assets/<arg>", [this](const QString &name) {
        if (!m_assets.contains(name))
            return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
        return QHttpServerResponse("image/png", m_assets.value(name));
    });
    // Port 0 lets the system choose a free port, and the chosen port is kept for url().
    m_port = m_server.listen(QHostAddress::LocalHost, 0);
}

// The responder is move-only, so it goes into a shared_ptr that the copyable timer lambda can
// hold. The timer runs on real time, not the virtual clock, and &m_server as context drops it if
// the server is destroyed first. The QPointer turns null once the socket is deleted, and then
// nothing is written.
void ScriptedControl::answer(QHttpServerResponder &&responder, const QByteArray &body, int status)
{
    // Written from a timer and always within the kiosk's time limit, so that
    // no request of the gallery ends by the kiosk giving up on it.
    // A kiosk that moved on meanwhile has closed the connection, and
    // QtHttpServer 6.4 deletes the socket under the responder.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    QTimer::singleShot(m_orderDelayMs, &m_server, [held, body, status, alive = QPointer<QTcpSocket>(held->socket())] {
        if (alive)
            held->write(body, "application/json; charset=utf-8", QHttpServerResponder::StatusCode(status));
    });
}

QString ScriptedControl::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}
