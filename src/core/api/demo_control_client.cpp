#include "api/demo_control_client.h"

#include "api/control_errors.h"

namespace {

[[noreturn]] void notYetBuilt()
{
    throw ControlException(QStringLiteral("The demo service is not built yet"));
}

} // namespace

DemoControlClient::DemoControlClient(Scheduler &scheduler, QObject *parent)
    : ControlClient(parent), m_scheduler(scheduler)
{
}

QCoro::Task<ControlHealth> DemoControlClient::health() { notYetBuilt(); co_return ControlHealth{}; }
QCoro::Task<Appearance> DemoControlClient::appearance() { notYetBuilt(); co_return Appearance{}; }
QCoro::Task<Catalog> DemoControlClient::catalog() { notYetBuilt(); co_return Catalog{}; }

QCoro::Task<std::optional<MemberMatch>> DemoControlClient::findMember(QString)
{
    notYetBuilt();
    co_return std::nullopt;
}

QCoro::Task<ProfileStart> DemoControlClient::profile(QString, ProfileQuery)
{
    notYetBuilt();
    co_return ProfileStart{};
}

QCoro::Task<MemberProfile> DemoControlClient::verifyProfile(QString, QString)
{
    notYetBuilt();
    co_return MemberProfile{};
}

QCoro::Task<CodeCheck> DemoControlClient::checkCode(QString, QList<CartItem>)
{
    notYetBuilt();
    co_return CodeCheck{};
}

QCoro::Task<Order> DemoControlClient::createOrder(QList<CartItem>, std::optional<MemberInput>,
                                                  std::optional<QString>, std::optional<QString>)
{
    notYetBuilt();
    co_return Order{};
}

QCoro::Task<Order> DemoControlClient::pay(QString) { notYetBuilt(); co_return Order{}; }
QCoro::Task<void> DemoControlClient::cancelPayment(QString) { notYetBuilt(); co_return; }

QCoro::Task<Order> DemoControlClient::order(QString, qint64, int)
{
    notYetBuilt();
    co_return Order{};
}

QCoro::Task<std::optional<Order>> DemoControlClient::currentOrder()
{
    co_return std::nullopt;
}

void DemoControlClient::dispose() {}
