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
    m_server.route("/assets/<arg>", [this](const QString &name) {
        if (!m_assets.contains(name))
            return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
        return QHttpServerResponse("image/png", m_assets.value(name));
    });
    m_port = m_server.listen(QHostAddress::LocalHost, 0);
}

QString ScriptedControl::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}
