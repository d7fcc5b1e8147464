// The operations of a sale that screens call: choosing, identifying the
// customer, add-ons, codes, and the card payment.

#include "state/kiosk_controller.h"

#include "api/demo_control_client.h"
#include "build_config.h"

#include <QRegularExpression>

bool KioskController::needsInvoiceEmail() const
{
    return m_health && m_health->printer == u"none";
}

QString KioskController::firstName() const
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    const QStringList parts = m_member.name.trimmed().split(whitespace, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    QString first = parts.first();
    // Upper-case the first code point, which may be a surrogate pair.
    const qsizetype width = first.at(0).isHighSurrogate() && first.size() > 1 ? 2 : 1;
    return first.left(width).toUpper() + first.mid(width);
}

bool KioskController::hasAddon(const Product &product) const
{
    for (const CartItem &addon : m_cart.addons)
        if (addon.id == product.id)
            return true;
    return false;
}

QString KioskController::currencyOfMain() const
{
    return m_cart.mainItem ? m_cart.mainItem->currency : QStringLiteral("MKD");
}

void KioskController::start()
{
    if (m_serviceState != ServiceState::ready)
        return;
    _resetFlow();
    _go(KioskStep::catalog);
}

void KioskController::choose(const Membership &membership)
{
    m_chosenMembership = membership;
    m_cart = Cart{.mainItem = CartItem::membership(membership)};
    _next(KioskStep::catalog);
}

void KioskController::chooseProduct(const Product &product)
{
    m_chosenMembership.reset();
    m_cart = Cart{.mainItem = CartItem::product(product)};
    _next(KioskStep::catalog);
}

void KioskController::startGiftCard()
{
    m_chosenMembership.reset();
    const QString currency = m_catalog.memberships.isEmpty() ? QStringLiteral("MKD")
                                                             : m_catalog.memberships.first().currency;
    m_cart = Cart{.mainItem = CartItem::giftCard(0, currency, std::nullopt)};
    _go(KioskStep::giftcard);
}

void KioskController::chooseGiftCard(qint64 amount, std::optional<GiftCardRecipient> recipient)
{
    m_cart = Cart{.mainItem = CartItem::giftCard(amount, currencyOfMain(), std::move(recipient))};
    _next(KioskStep::giftcard);
}

QCoro::Task<bool> KioskController::lookup(QString text)
{
    m_error.reset();
    touch();
    const std::shared_ptr<ControlClient> client = m_client;
    if (!client) {
        m_error = t().get(QStringLiteral("not_found"));
        notify();
        co_return false;
    }
    QPointer<KioskController> self(this);
    const quint64 sale = m_saleGeneration;

    const std::optional<std::optional<MemberMatch>> found = co_await _safe(client->findMember(text));
    // The customer may have left the member page meanwhile.
    if (!self || m_disposed || m_saleGeneration != sale || m_step != KioskStep::member)
        co_return false;

    if (!found || !*found) {
        m_error = t().get(QStringLiteral("not_found"));
        notify();
        co_return false;
    }
    const MemberMatch &match = **found;
    m_memberMatch = match;
    m_member = MemberInput{.id = match.id, .name = match.name};
    m_newMember = false;
    m_error.reset();
    _next(KioskStep::member);
    co_return true;
}

void KioskController::chooseNew()
{
    m_newMember = true;
    m_memberMatch.reset();
    m_member = MemberInput();
    _go(KioskStep::details);
}

void KioskController::submitDetails(const MemberInput &input)
{
    m_member = input;
    _next(KioskStep::details);
}

void KioskController::submitPhoto(std::optional<QString> photo)
{
    m_member = m_member.copyWith(MemberInput::Changes{.email = std::nullopt, .photo = std::move(photo)});
    _next(KioskStep::photo);
}

void KioskController::toggleAddon(const Product &product)
{
    QList<CartItem> addons = m_cart.addons;
    qsizetype found = -1;
    for (qsizetype i = 0; i < addons.size(); ++i) {
        if (addons[i].id == product.id) {
            found = i;
            break;
        }
    }
    if (found < 0)
        addons.append(CartItem::product(product));
    else
        addons.removeAt(found);
    // A discount was computed for the old items, so a code does not survive
    // a change of them.
    Cart::Changes changes{.addons = addons};
    changes.clearCode = m_cart.code.has_value();
    m_cart = m_cart.copyWith(changes);
    m_codeError.reset();
    notify();
}

void KioskController::submitAddons()
{
    _next(KioskStep::addons);
}

void KioskController::submitEmail(const QString &email)
{
    m_member = m_member.copyWith(MemberInput::Changes{.email = email, .photo = std::nullopt});
    _next(KioskStep::email);
}

QCoro::Task<bool> KioskController::applyCode(QString text)
{
    const std::shared_ptr<ControlClient> client = m_client;
    const QString code = text.trimmed();
    if (!client || code.isEmpty())
        co_return false;
    QPointer<KioskController> self(this);
    const quint64 sale = m_saleGeneration;

    m_codeError.reset();
    m_checkingCode = true;
    notify();

    const QList<CartItem> items = m_cart.items();
    std::optional<CodeCheck> check;
    try {
        CodeCheck answer = co_await client->checkCode(code, items);
        check = std::move(answer);
    } catch (...) {
    }
    if (!self || m_disposed || m_saleGeneration != sale)
        co_return false;

    m_checkingCode = false;
    if (!check) {
        m_codeError = t().get(QStringLiteral("code_unavailable"));
        notify();
        co_return false;
    }
    if (!check->ok) {
        m_codeError = check->message.isEmpty() ? t().get(QStringLiteral("code_invalid")) : check->message;
        notify();
        co_return false;
    }
    m_cart = m_cart.copyWith(Cart::Changes{.code = check->code,
                                           .codeKind = check->kind,
                                           .codeLabel = check->label,
                                           .discountMinor = check->discount});
    notify();
    co_return true;
}

void KioskController::removeCode()
{
    m_cart = m_cart.copyWith(Cart::Changes{.clearCode = true});
    m_codeError.reset();
    notify();
}

std::optional<AccountSetup> KioskController::demoAccountFor() const
{
    if (!m_newMember || m_member.email.isEmpty())
        return std::nullopt;
    QUrl link;
    link.setScheme(QStringLiteral("https"));
    link.setHost(QString::fromUtf8(BuildConfig::demoGymHost));
    link.setPath(QStringLiteral("/member/set-password/demo"));
    return AccountSetup{.setupUrl = link.toString(), .email = m_member.email, .emailed = true};
}

void KioskController::showPaymentFailure(std::exception_ptr failure)
{
    m_error = failureText(failure);
    // With no order, or a final one, the countdown runs again, so the
    // failure page still goes back to the attract screen when left alone.
    _armIdle();
    notify();
}

QCoro::Task<void> KioskController::pay()
{
    const std::shared_ptr<ControlClient> client = m_client;
    if (!m_cart.mainItem || !client)
        co_return;
    QPointer<KioskController> self(this);

    m_error.reset();
    _go(KioskStep::payment);
    const quint64 sale = m_saleGeneration;
    const auto left = [&] { return !self || m_disposed || m_saleGeneration != sale; };

    std::exception_ptr failure;
    try {
        if (auto *demo = qobject_cast<DemoControlClient *>(client.get()))
            demo->setPendingAccount(demoAccountFor());

        const QList<CartItem> items = m_cart.items();
        std::optional<MemberInput> member = m_member;
        if (!m_member.id && m_member.name.isEmpty())
            member.reset();
        std::optional<QString> invoiceTo;
        if (needsInvoiceEmail() && !m_member.email.isEmpty())
            invoiceTo = m_member.email;
        const std::optional<QString> code = m_cart.code;

        Order created = co_await client->createOrder(items, member, code, invoiceTo);
        if (left())
            co_return;
        m_order = created;
        _armIdle();
        m_cart = m_cart.copyWith(Cart::Changes{.discountMinor = created.discount});
        notify();

        const QString orderId = created.id;
        Order paying = co_await client->pay(orderId);
        if (left())
            co_return;
        m_order = paying;
        notify();
        _startPolling();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || left())
        co_return;
    m_order.reset();
    showPaymentFailure(failure);
}

QCoro::Task<void> KioskController::retryPayment()
{
    const std::shared_ptr<ControlClient> client = m_client;
    if (!m_order || !client)
        co_return;
    QPointer<KioskController> self(this);
    const quint64 sale = m_saleGeneration;
    const auto left = [&] { return !self || m_disposed || m_saleGeneration != sale; };

    m_error.reset();
    const QString orderId = m_order->id;
    std::exception_ptr failure;
    try {
        Order paying = co_await client->pay(orderId);
        if (left())
            co_return;
        m_order = paying;
        _armIdle();
        notify();
        _startPolling();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || left())
        co_return;
    showPaymentFailure(failure);
}

QCoro::Task<void> KioskController::cancelPayment()
{
    const std::shared_ptr<ControlClient> client = m_client;
    if (!m_order || !client)
        co_return;
    const QString orderId = m_order->id;
    co_await _safeVoid(client->cancelPayment(orderId));
}
