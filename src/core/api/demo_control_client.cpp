#include "core/api/demo_control_client.h"

#include "core/api/control_errors.h"
#include "core/api/demo_codes.h"
#include "core/api/demo_data.h"
#include "core/api/demo_profiles.h"

#include <algorithm>

namespace {

// Answer delays: long enough for a busy state to show, short enough not to
// bore anyone watching a demonstration.
constexpr qint64 findMemberDelayMs = 500;
constexpr qint64 profileDelayMs = 500;
constexpr qint64 verifyProfileDelayMs = 400;
constexpr qint64 checkCodeDelayMs = 300;

// The code the demo "e-mails"; the code screen shows it.
const QString demoProfileCode = QStringLiteral("480715");
const QString challengePrefix = QStringLiteral("demo:");
constexpr qint64 triesLeftAfterWrongCode = 4;
// A sold membership always runs this long in the simulation.
constexpr qint64 simulatedMembershipDays = 30;

bool isSixDigits(const QString &code)
{
    return code.size() == 6
        && std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

DemoControlClient::DemoControlClient(Scheduler &scheduler, QObject *parent)
    : ControlClient(parent), m_scheduler(scheduler), m_members(DemoData::members()),
      m_coupons(DemoData::coupons()), m_giftCardCodes(DemoData::giftCardCodes()),
      m_catalog(DemoData::catalog())
{
}

DemoControlClient::~DemoControlClient() = default;

// Data -----------------------------------------------------------------------

MemberTable DemoControlClient::memberTable() const
{
    return m_members;
}

CodeTable DemoControlClient::couponTable() const
{
    return m_coupons;
}

CodeTable DemoControlClient::giftCardTable() const
{
    return m_giftCardCodes;
}

Catalog DemoControlClient::profileCatalog() const
{
    return m_catalog;
}

std::optional<MemberMatch> DemoControlClient::lookupMember(const QString &key) const
{
    // A demonstration should never stall on a typo.
    return memberOrFirst(key);
}

MemberMatch DemoControlClient::memberOrFirst(const QString &key) const
{
    const MemberTable table = memberTable();
    if (std::optional<MemberMatch> found = table.find(key))
        return *found;
    return table.first().value_or(DemoData::fallbackMember());
}

QCoro::Task<void> DemoControlClient::answerAfter(qint64 ms)
{
    try {
        co_await m_sleeps.sleep(ms);
    } catch (const SleepCancelled &) {
        throw ControlException(QStringLiteral("The demo service has closed"));
    }
}

QDate DemoControlClient::today() const
{
    return m_scheduler.now().toLocalTime().date();
}

QString DemoControlClient::validUntil() const
{
    return today().addDays(simulatedMembershipDays).toString(Qt::ISODate);
}

MemberProfile DemoControlClient::profileOf(const MemberMatch &member) const
{
    return demoProfileOf(member, profileCatalog(), today());
}

// Operations -----------------------------------------------------------------

QCoro::Task<ControlHealth> DemoControlClient::health()
{
    co_return DemoData::health();
}

QCoro::Task<Appearance> DemoControlClient::appearance()
{
    co_return DemoData::appearance();
}

QCoro::Task<Catalog> DemoControlClient::catalog()
{
    // A copy: QCoro 0.8 moves from a non-const lvalue handed to co_return.
    Catalog catalog = m_catalog;
    co_return catalog;
}

QCoro::Task<std::optional<MemberMatch>> DemoControlClient::findMember(QString query)
{
    co_await answerAfter(findMemberDelayMs);
    co_return lookupMember(query.trimmed().toLower());
}

QCoro::Task<ProfileStart> DemoControlClient::profile(QString language, ProfileQuery query)
{
    Q_UNUSED(language)
    co_await answerAfter(profileDelayMs);
    ProfileStart start;
    if (query.scan) {
        const QString scan = *query.scan;
        const std::optional<MemberMatch> member = co_await findMember(scan);
        if (member)
            start.member = profileOf(*member);
        co_return start;
    }
    if (query.email) {
        const QString address = query.email->trimmed().toLower();
        start.challenge = challengePrefix + address;
        start.email = maskEmail(address);
        start.code = demoProfileCode;
    }
    co_return start;
}

QCoro::Task<MemberProfile> DemoControlClient::verifyProfile(QString challenge, QString code)
{
    co_await answerAfter(verifyProfileDelayMs);
    if (!isSixDigits(code.trimmed()))
        throw ProfileRejected(QStringLiteral("wrong"), triesLeftAfterWrongCode);
    const QString address = challenge.startsWith(challengePrefix) ? challenge.mid(challengePrefix.size())
                                                                 : challenge;
    co_return profileOf(memberOrFirst(address));
}

QCoro::Task<CodeCheck> DemoControlClient::checkCode(QString code, QList<CartItem> items)
{
    co_await answerAfter(checkCodeDelayMs);
    co_return checkDemoCode(code, items, couponTable(), giftCardTable());
}

QCoro::Task<Order> DemoControlClient::createOrder(QList<CartItem> items, std::optional<MemberInput> member,
                                                  std::optional<QString> code,
                                                  std::optional<QString> emailInvoiceTo)
{
    // Control knows who buys; the simulation has no use for it.
    Q_UNUSED(member)
    const int number = ++m_orderCounter;
    const std::optional<AccountSetup> account = m_pendingAccount;

    qint64 subtotal = 0;
    for (const CartItem &item : items)
        subtotal += item.amount;

    std::optional<CodeCheck> accepted;
    if (code) {
        const QString typed = *code;
        const QList<CartItem> lines = items;
        CodeCheck check = co_await checkCode(typed, lines);
        if (check.ok)
            accepted = std::move(check);
    }
    // A portal coupon above 100 % or below 0 must not make the order pay out
    // or cost more than its lines.
    const qint64 discount = accepted ? std::clamp<qint64>(accepted->discount, 0, std::max<qint64>(subtotal, 0)) : 0;

    Order order;
    order.id = QStringLiteral("KIOSK-%1").arg(number, 6, 10, QLatin1Char('0'));
    order.amount = subtotal - discount;
    order.currency = items.isEmpty() ? QStringLiteral("MKD") : items.first().currency;
    order.state = OrderState::created;
    order.payment = PaymentState::none;
    order.fiscalMode = emailInvoiceTo ? QStringLiteral("email") : QStringLiteral("printer");
    order.version = 0;
    for (const CartItem &item : items) {
        OrderItem line;
        line.type = item.type;
        line.id = item.id;
        line.name = item.name.isEmpty() ? QStringLiteral("Gift card") : item.name;
        line.total = item.amount;
        order.items.append(line);
        if (item.isGiftCard()) {
            IssuedGiftCard card;
            card.code = m_random.giftCardCode();
            card.amount = item.amount;
            if (item.recipient)
                card.recipientEmail = item.recipient->email;
            order.giftCards.append(card);
        }
    }
    order.subtotal = subtotal;
    order.discount = discount;
    if (accepted) {
        order.code = accepted->code;
        order.codeKind = accepted->kind;
    }

    // An order created earlier keeps its own payment going: Control never
    // lets one sale stop another's.
    auto kept = std::make_unique<Kept>();
    kept->order = order;
    kept->account = account;
    m_orders.push_back(std::move(kept));
    forgetOldOrders();
    co_return order;
}

QCoro::Task<Order> DemoControlClient::order(QString orderId, qint64 version, int waitSeconds)
{
    // Every change is published as it happens, so there is nothing to wait for.
    Q_UNUSED(version)
    Q_UNUSED(waitSeconds)
    const Order current = known(orderId).order;
    co_return current;
}

QCoro::Task<std::optional<Order>> DemoControlClient::currentOrder()
{
    std::optional<Order> unfinished;
    for (auto it = m_orders.crbegin(); it != m_orders.crend(); ++it) {
        if (!isFinal((*it)->order.state)) {
            unfinished = (*it)->order;
            break;
        }
    }
    co_return unfinished;
}

void DemoControlClient::dispose()
{
    m_disposed = true;
    for (const auto &kept : m_orders)
        stopChain(*kept);
    // Last: a caller these resume may let go of the last reference to this
    // client.
    m_sleeps.close();
}

std::optional<Order> DemoControlClient::knownOrder(const QString &orderId) const
{
    if (const Kept *kept = find(orderId))
        return kept->order;
    return std::nullopt;
}

DemoControlClient::Kept *DemoControlClient::find(const QString &orderId) const
{
    for (const auto &kept : m_orders) {
        if (kept->order.id == orderId)
            return kept.get();
    }
    return nullptr;
}

DemoControlClient::Kept &DemoControlClient::known(const QString &orderId) const
{
    Kept *kept = find(orderId);
    if (!kept)
        throw ControlException(QStringLiteral("Unknown order"), 404);
    return *kept;
}

void DemoControlClient::forgetOldOrders()
{
    // Only from createOrder, never from a step: a step's own order must
    // still be there when the step has published its change.
    qsizetype finals = 0;
    qsizetype unpaid = 0;
    for (auto it = m_orders.end(); it != m_orders.begin();) {
        --it;
        const Order &order = (*it)->order;
        const bool final = isFinal(order.state);
        // An order nobody started to pay is one the kiosk gave up on once
        // many newer ones exist.
        const bool neverPaid = order.state == OrderState::created && order.payment == PaymentState::none;
        const bool forget = (final && ++finals > keptFinalOrders) || (neverPaid && ++unpaid > keptFinalOrders);
        if (forget)
            it = m_orders.erase(it);
    }
}

void DemoControlClient::publish(const Order &order)
{
    if (!m_disposed)
        Q_EMIT orderEvent(order);
}
