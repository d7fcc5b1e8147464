#pragma once

#include "api/control_client.h"
#include "time/scheduler.h"

// The built-in stand-in for Control, its card terminal and its printer.
// Its simulation arrives with the sale engine; until then every call fails
// with a ControlException that says so, which the kiosk shows as out of
// service.
class DemoControlClient : public ControlClient {
    Q_OBJECT

public:
    explicit DemoControlClient(Scheduler &scheduler, QObject *parent = nullptr);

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
    QCoro::Task<Order> order(QString orderId, qint64 version, int waitSeconds) override;
    QCoro::Task<std::optional<Order>> currentOrder() override;
    void dispose() override;

protected:
    Scheduler &scheduler() const { return m_scheduler; }

private:
    Scheduler &m_scheduler;
};
