#include "scripted_control.h"

#include <QHostAddress>
#include <QHttpServerResponse>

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
                       answerOrder(std::move(responder));
                   });
    m_server.route("/orders/<arg>/pay", QHttpServerRequest::Method::Post,
                   [this](const QString &, const QHttpServerRequest &, QHttpServerResponder &&responder) {
                       answerOrder(std::move(responder));
                   });
    m_server.route("/assets/<arg>", [this](const QString &name) {
        if (!m_assets.contains(name))
            return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
        return QHttpServerResponse("image/png", m_assets.value(name));
    });
    m_port = m_server.listen(QHostAddress::LocalHost, 0);
}

void ScriptedControl::answerOrder(QHttpServerResponder &&responder)
{
    // Held unanswered until the gallery ends: an order still being created.
    if (m_orderStatus == 0) {
        m_held.push_back(std::make_shared<QHttpServerResponder>(std::move(responder)));
        return;
    }
    responder.write(m_order, "application/json; charset=utf-8", QHttpServerResponder::StatusCode(m_orderStatus));
}

QString ScriptedControl::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}
