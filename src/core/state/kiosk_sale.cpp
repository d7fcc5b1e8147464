// The operations of a sale that screens call: choosing, identifying the
// customer, add-ons and codes. The order and its payment are in
// kiosk_sale_order.cpp.

#include "core/state/kiosk_sale.h"

#include "core/state/kiosk_connection.h"

#include "build_config.h"

#include <QRegularExpression>

KioskSale::KioskSale(Scheduler &scheduler, KioskConnection &connection, VisitFlow &flow, QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_connection(connection), m_flow(flow)
{
}

void KioskSale::reset()
{
    // Stops any order-polling loop, and drops every answer still on its way
    // for the customer before.
    ++m_pollGeneration;
    ++m_saleGeneration;
    m_stallTimer.cancel();
    m_state = SaleState();
}

void KioskSale::dispose()
{
    // Disposed before the waits end: the coroutines they resume find their
    // guards broken and stop instead of carrying the sale on.
    m_disposed = true;
    QObject::disconnect(m_orderSubscription);
    m_sleeps.close();
}

void KioskSale::tellIfChanged()
{
    if (m_disposed || m_state == m_told)
        return;
    m_told = m_state;
    Q_EMIT changed();
}

void KioskSale::takeProfileMember(const MemberMatch &match)
{
    m_state.member = MemberInput{.id = match.id, .name = match.name};
    m_state.memberMatch = match;
    m_state.newMember = false;
    m_state.fromProfile = true;
}

bool KioskSale::needsInvoiceEmail() const
{
    return m_connection.health() && m_connection.health()->printer == u"none";
}

QString KioskSale::firstName() const
{
    // Any of Unicode's spaces parts the words (a no-break space typed on a
    // hardware keyboard, an em space pasted by a reader), not only ASCII's.
    static const QRegularExpression whitespace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QStringList parts = m_state.member.name.trimmed().split(whitespace, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    QString first = parts.first();
    // Upper-case the first code point, which may be a surrogate pair.
    const qsizetype width = first.at(0).isHighSurrogate() && first.size() > 1 ? 2 : 1;
    return first.left(width).toUpper() + first.mid(width);
}

bool KioskSale::hasAddon(const Product &product) const
{
    for (const CartItem &addon : m_state.cart.addons)
        if (addon.id == product.id)
            return true;
    return false;
}

QString KioskSale::currencyOfMain() const
{
    return m_state.cart.mainItem ? m_state.cart.mainItem->currency : QStringLiteral("MKD");
}

void KioskSale::choose(const Membership &membership)
{
    m_state.chosenMembership = membership;
    m_state.cart = Cart{.mainItem = CartItem::membership(membership)};
    m_flow._next(KioskStep::catalog);
}

void KioskSale::chooseProduct(const Product &product)
{
    m_state.chosenMembership.reset();
    m_state.cart = Cart{.mainItem = CartItem::product(product)};
    m_flow._next(KioskStep::catalog);
}

void KioskSale::startGiftCard()
{
    m_state.chosenMembership.reset();
    const QString currency = m_connection.catalog().memberships.isEmpty() ? QStringLiteral("MKD")
                                                             : m_connection.catalog().memberships.first().currency;
    m_state.cart = Cart{.mainItem = CartItem::giftCard(0, currency, std::nullopt)};
    m_flow._go(KioskStep::giftcard);
}

void KioskSale::chooseGiftCard(qint64 amount, std::optional<GiftCardRecipient> recipient)
{
    m_state.cart = Cart{.mainItem = CartItem::giftCard(amount, currencyOfMain(), std::move(recipient))};
    m_flow._next(KioskStep::giftcard);
}

QCoro::Task<bool> KioskSale::lookup(QString text)
{
    m_state.error.reset();
    m_flow.touch();
    const std::shared_ptr<ControlClient> client = m_connection.client();
    if (!client) {
        m_state.error = m_connection.t().get(QStringLiteral("not_found"));
        m_flow.notify();
        co_return false;
    }
    const AwaitGuard sale = saleGuard();

    const std::optional<std::optional<MemberMatch>> found = co_await _safe(client->findMember(text));
    // The customer may have left the member page meanwhile.
    if (!sale.holds() || m_flow.step() != KioskStep::member)
        co_return false;

    if (!found || !*found) {
        m_state.error = m_connection.t().get(QStringLiteral("not_found"));
        m_flow.notify();
        co_return false;
    }
    const MemberMatch &match = **found;
    m_state.memberMatch = match;
    m_state.member = MemberInput{.id = match.id, .name = match.name};
    m_state.newMember = false;
    m_state.error.reset();
    m_flow._next(KioskStep::member);
    co_return true;
}

void KioskSale::chooseNew()
{
    m_state.newMember = true;
    m_state.memberMatch.reset();
    m_state.member = MemberInput();
    m_flow._go(KioskStep::details);
}

void KioskSale::submitDetails(const MemberInput &input)
{
    m_state.member = input;
    m_flow._next(KioskStep::details);
}

void KioskSale::submitPhoto(std::optional<QString> photo)
{
    m_state.member = m_state.member.copyWith(MemberInput::Changes{.email = std::nullopt, .photo = std::move(photo)});
    m_flow._next(KioskStep::photo);
}

void KioskSale::toggleAddon(const Product &product)
{
    QList<CartItem> addons = m_state.cart.addons;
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
    changes.clearCode = m_state.cart.code.has_value();
    m_state.cart = m_state.cart.copyWith(changes);
    m_state.codeError.reset();
    m_flow.notify();
}

void KioskSale::submitAddons()
{
    m_flow._next(KioskStep::addons);
}

void KioskSale::submitEmail(const QString &email)
{
    m_state.member = m_state.member.copyWith(MemberInput::Changes{.email = email, .photo = std::nullopt});
    m_flow._next(KioskStep::email);
}

QCoro::Task<bool> KioskSale::applyCode(QString text)
{
    const std::shared_ptr<ControlClient> client = m_connection.client();
    const QString code = text.trimmed();
    if (!client || code.isEmpty())
        co_return false;
    const AwaitGuard sale = saleGuard();

    m_state.codeError.reset();
    m_state.checkingCode = true;
    m_flow.notify();

    const QList<CartItem> items = m_state.cart.items();
    std::optional<CodeCheck> check;
    try {
        CodeCheck answer = co_await client->checkCode(code, items);
        check = std::move(answer);
    } catch (...) {
    }
    if (!sale.holds())
        co_return false;

    m_state.checkingCode = false;
    // The customer changed the items while Control checked the code: its
    // discount was worked out for other items than the ones to be paid.
    if (m_state.cart.items() != items) {
        m_flow.notify();
        co_return false;
    }
    if (!check) {
        m_state.codeError = m_connection.t().get(QStringLiteral("code_unavailable"));
        m_flow.notify();
        co_return false;
    }
    if (!check->ok) {
        m_state.codeError = check->message.isEmpty() ? m_connection.t().get(QStringLiteral("code_invalid")) : check->message;
        m_flow.notify();
        co_return false;
    }
    m_state.cart = m_state.cart.copyWith(Cart::Changes{.code = check->code,
                                           .codeKind = check->kind,
                                           .codeLabel = check->label,
                                           .discountMinor = check->discount});
    m_flow.notify();
    co_return true;
}

void KioskSale::removeCode()
{
    m_state.cart = m_state.cart.copyWith(Cart::Changes{.clearCode = true});
    m_state.codeError.reset();
    m_flow.notify();
}

std::optional<AccountSetup> KioskSale::demoAccountFor() const
{
    if (!m_state.newMember || m_state.member.email.isEmpty())
        return std::nullopt;
    QUrl link;
    link.setScheme(QStringLiteral("https"));
    link.setHost(QString::fromUtf8(BuildConfig::demoGymHost));
    link.setPath(QStringLiteral("/member/set-password/demo"));
    return AccountSetup{.setupUrl = link.toString(), .email = m_state.member.email, .emailed = true};
}
