#pragma once

#include "core/api/client_network.h"
#include "core/api/control_client.h"
#include "core/api/control_errors.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

// How long a request to Control may take before it fails with a time-out.
struct ControlTimeouts {
    std::chrono::milliseconds get{5000};
    std::chrono::milliseconds post{10000};
    // For the order long poll with its usual wait of 25 s; another wait moves
    // the limit by the same amount, so Control always has 10 s to answer.
    std::chrono::milliseconds longPoll{35000};
};

// The production ControlClient: Control's kiosk interface over HTTP with JSON
// bodies and a bearer token. Network failures and time-outs fail with
// TransportError; replies Control refused or the kiosk cannot read fail with
// ControlException. No failure text carries the token.
//
// Pushed order updates do not exist here: `orderEvent` is never emitted and
// the kiosk follows orders with the long poll of `order`.
class LiveControlClient : public ControlClient {
    Q_OBJECT

public:
    // `baseUrl` should end in "/": request addresses are resolved against it
    // (RFC 3986), so a last segment without it is dropped.
    LiveControlClient(QUrl baseUrl, QString token, QObject *parent = nullptr);
    LiveControlClient(QUrl baseUrl, QString token, ControlTimeouts timeouts,
                      QObject *parent = nullptr);
    ~LiveControlClient() override;

    QCoro::Task<ControlHealth> health() override;
    QCoro::Task<Appearance> appearance() override;
    QCoro::Task<Catalog> catalog() override;
    QCoro::Task<std::optional<MemberMatch>> findMember(QString query) override;
    QCoro::Task<ProfileStart> profile(QString language, ProfileQuery query) override;
    QCoro::Task<MemberProfile> verifyProfile(QString challenge, QString code) override;
    QCoro::Task<CodeCheck> checkCode(QString code, QList<CartItem> items) override;
    QCoro::Task<Order> createOrder(QList<CartItem> items, std::optional<MemberInput> member,
                                   std::optional<QString> code,
                                   std::optional<QString> emailInvoiceTo) override;
    QCoro::Task<Order> pay(QString orderId) override;
    QCoro::Task<void> cancelPayment(QString orderId) override;
    QCoro::Task<Order> order(QString orderId, qint64 version, int waitSeconds = 25) override;
    QCoro::Task<std::optional<Order>> currentOrder() override;
    // Later calls fail with TransportError "client closed"; calls already
    // under way finish, and the connections close after the last of them.
    void dispose() override;
    void abortCallsUnderWay() override;

private:
    struct Reply {
        int status = 0;
        QByteArray contentType;
        QByteArray body; // not read for 204
    };

    QCoro::Task<Reply> get(QString relative, std::chrono::milliseconds timeout);
    QCoro::Task<Reply> post(QString relative, Json body);
    QCoro::Task<Reply> exchange(QString relative, std::optional<Json> body,
                                std::chrono::milliseconds timeout);
    // Control's object, or ControlException without the token in its text.
    Json decode(const Reply &reply) const;
    QCoro::Task<Json> getObject(QString relative);
    QCoro::Task<Json> postObject(QString relative, Json body);

    const QUrl m_baseUrl;
    const QString m_token;
    const ControlTimeouts m_timeouts;
    ClientNetwork m_network;
};
