#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QtHttpServer/QHttpServer>

// A stand-in Control on 127.0.0.1 for the gallery: answers the kiosk's
// refresh with scripted health, config and catalogue, and serves backdrop
// pictures under assets/.
class ScriptedControl {
public:
    ScriptedControl();

    QString url() const;
    void setHealth(QByteArray json) { m_health = std::move(json); }
    void setConfig(QByteArray json) { m_config = std::move(json); }
    void setCatalog(QByteArray json) { m_catalog = std::move(json); }
    void addAsset(const QString &name, QByteArray png) { m_assets.insert(name, std::move(png)); }
    // What a new order and its payment are answered with, for the payment
    // and done pages: the order's JSON, or a failure's status and message,
    // `delayMs` after the request.
    void setOrder(QByteArray json, int status = 200, int delayMs = 0)
    {
        m_order = std::move(json);
        m_orderStatus = status;
        m_orderDelayMs = delayMs;
        m_payment.clear();
        m_orderAsked.clear();
    }
    // After setOrder: the payment request is answered with this instead (a
    // payment whose answer was lost, say).
    void setPayment(QByteArray json, int status)
    {
        m_payment = std::move(json);
        m_paymentStatus = status;
    }
    // After setOrder: what Control says when asked where an order stands;
    // without it that question gets 404 and the kiosk keeps asking.
    void setOrderAsked(QByteArray json) { m_orderAsked = std::move(json); }

    // What a profile request (a scan or an e-mail) is answered with; without
    // one Control answers 404, as one without profiles does.
    void setProfile(QByteArray json) { m_profile = std::move(json); }

private:
    void answer(QHttpServerResponder &&responder, const QByteArray &body, int status);

    QHttpServer m_server;
    quint16 m_port = 0;
    QByteArray m_health;
    QByteArray m_config;
    QByteArray m_catalog;
    QMap<QString, QByteArray> m_assets;
    QByteArray m_order;
    QByteArray m_profile;
    int m_orderStatus = 200;
    int m_orderDelayMs = 0;
    QByteArray m_payment;
    int m_paymentStatus = 200;
    QByteArray m_orderAsked;
};
