// The operations of a sale that screens call: choosing, identifying the
// customer, add-ons, codes, and the card payment.

#include "core/state/kiosk_controller.h"

#include "build_config.h"

#include <QRegularExpression>

// True only when a health report is present and its printer field reads "none". With no report
// yet, the answer is false and no invoice e-mail is asked for.
bool KioskController::needsInvoiceEmail() const
{
    return health() && health()->printer == u"none";
}

// Returns the member's first word with its first code point upper-cased and the rest unchanged.
// For example, "  maria  petrova " splits into "maria" and "petrova" and yields "Maria". An empty
// or all-space name gives an empty string.
QString KioskController::firstName() const
{
    // Any of Unicode's spaces parts the words (a no-break space typed on a
    // hardware keyboard, an em space pasted by a reader), not only ASCII's.
    static const QRegularExpression whitespace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QStringList parts = m_sale.member.name.trimmed().split(whitespace, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    QString first = parts.first();
    // Upper-case the first code point, which may be a surrogate pair.
    const qsizetype width = first.at(0).isHighSurrogate() && first.size() > 1 ? 2 : 1;
    // The size check keeps left() and mid() within a one-unit word that holds only a high
    // surrogate; such a word gets width 1.
    return first.left(width).toUpper() + first.mid(width);
}

// Matches by id alone, so an add-on counts as chosen even if the product's other fields differ
// from the cart item's.
bool KioskController::hasAddon(const Product &product) const
{
    for (const CartItem &addon : m_sale.cart.addons)
        if (addon.id == product.id)
            return true;
    return false;
}

QString KioskController::currencyOfMain() const
{
    // Falls back to a fixed currency code while the cart has no main item.
    return m_sale.cart.mainItem ? m_sale.cart.mainItem->currency : QStringLiteral("MKD");
}

// Does nothing unless the service is ready. Otherwise it clears the previous customer's flow
// before showing the catalog.
void KioskController::start()
{
    if (serviceState() != ServiceState::ready)
        return;
    _resetFlow();
    _go(KioskStep::catalog);
}

void KioskController::choose(const Membership &membership)
{
    // Keeps the membership and replaces the whole cart with it as the main item, which drops any
    // add-ons and code from an earlier choice.
    m_sale.chosenMembership = membership;
    m_sale.cart = Cart{.mainItem = CartItem::membership(membership)};
    _next(KioskStep::catalog);
}

void KioskController::chooseProduct(const Product &product)
{
    // Like choose(), but clears any chosen membership so that none is carried over to a product
    // sale.
    m_sale.chosenMembership.reset();
    m_sale.cart = Cart{.mainItem = CartItem::product(product)};
    _next(KioskStep::catalog);
}

void KioskController::startGiftCard()
{
    m_sale.chosenMembership.reset();
    // The gift card starts at an amount of zero with no recipient. Its currency is the first
    // catalog membership's, or the fixed fallback when the catalog has none.
    const QString currency = catalog().memberships.isEmpty() ? QStringLiteral("MKD")
                                                             : catalog().memberships.first().currency;
    m_sale.cart = Cart{.mainItem = CartItem::giftCard(0, currency, std::nullopt)};
    _go(KioskStep::giftcard);
}

void KioskController::chooseGiftCard(qint64 amount, std::optional<GiftCardRecipient> recipient)
{
    // currencyOfMain() is read from the cart startGiftCard() built before that cart is replaced.
    // Add-ons and any code are dropped.
    m_sale.cart = Cart{.mainItem = CartItem::giftCard(amount, currencyOfMain(), std::move(recipient))};
    _next(KioskStep::giftcard);
}

// Fills the sale's customer from the member Control finds for the text and moves past the member
// step. A missing client, an empty result at either level and no match all set not_found and
// return false.
QCoro::Task<bool> KioskController::lookup(QString text)
{
    m_sale.error.reset();
    touch();
    const std::shared_ptr<ControlClient> client = m_connection.client();
    if (!client) {
        m_sale.error = t().get(QStringLiteral("not_found"));
        notify();
        co_return false;
    }
    // Taken before the await so that holds() can tell afterwards whether the same sale is still
    // running.
    const AwaitGuard sale = saleGuard();

    const std::optional<std::optional<MemberMatch>> found = co_await _safe(client->findMember(text));
    // The customer may have left the member page meanwhile.
    if (!sale.holds() || m_step != KioskStep::member)
        co_return false;

    if (!found || !*found) {
        m_sale.error = t().get(QStringLiteral("not_found"));
        notify();
        co_return false;
    }
    const MemberMatch &match = **found;
    m_sale.memberMatch = match;
    m_sale.member = MemberInput{.id = match.id, .name = match.name};
    // Marks the customer as existing, undoing an earlier chooseNew().
    m_sale.newMember = false;
    m_sale.error.reset();
    _next(KioskStep::member);
    co_return true;
}

void KioskController::chooseNew()
{
    // Drops any found member and starts from an empty MemberInput before the details step.
    m_sale.newMember = true;
    m_sale.memberMatch.reset();
    m_sale.member = MemberInput();
    _go(KioskStep::details);
}

void KioskController::submitDetails(const MemberInput &input)
{
    m_sale.member = input;
    _next(KioskStep::details);
}

void KioskController::submitPhoto(std::optional<QString> photo)
{
    m_sale.member = m_sale.member.copyWith(MemberInput::Changes{.email = std::nullopt, .photo = std::move(photo)});
    _next(KioskStep::photo);
}

// Adds the product when no add-on has its id, or removes the first one that does. Toggling the
// same product twice restores the add-ons, but an applied code stays gone.
void KioskController::toggleAddon(const Product &product)
{
    QList<CartItem> addons = m_sale.cart.addons;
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
    changes.clearCode = m_sale.cart.code.has_value();
    m_sale.cart = m_sale.cart.copyWith(changes);
    // A code error shown for the old items no longer applies.
    m_sale.codeError.reset();
    notify();
}

void KioskController::submitAddons()
{
    _next(KioskStep::addons);
}

void KioskController::submitEmail(const QString &email)
{
    m_sale.member = m_sale.member.copyWith(MemberInput::Changes{.email = email, .photo = std::nullopt});
    _next(KioskStep::email);
}

// Checks the trimmed code with Control against the cart's current items and, when it is accepted,
// stores its code, kind, label and discount in the cart. An empty code or no client returns false
// without any change.
QCoro::Task<bool> KioskController::applyCode(QString text)
{
    const std::shared_ptr<ControlClient> client = m_connection.client();
    const QString code = text.trimmed();
    if (!client || code.isEmpty())
        co_return false;
    const AwaitGuard sale = saleGuard();

    m_sale.codeError.reset();
    m_sale.checkingCode = true;
    notify();

    // Snapshot of the items the code is checked for, compared again once the answer arrives.
    const QList<CartItem> items = m_sale.cart.items();
    std::optional<CodeCheck> check;
    // Any exception leaves check empty, which is reported below as code_unavailable.
    try {
        CodeCheck answer = co_await client->checkCode(code, items);
        check = std::move(answer);
    } catch (...) {
    }
    // A new sale began meanwhile, so its state is left untouched, checkingCode included.
    if (!sale.holds())
        co_return false;

    m_sale.checkingCode = false;
    // The customer changed the items while Control checked the code: its
    // discount was worked out for other items than the ones to be paid.
    if (m_sale.cart.items() != items) {
        notify();
        co_return false;
    }
    if (!check) {
        m_sale.codeError = t().get(QStringLiteral("code_unavailable"));
        notify();
        co_return false;
    }
    if (!check->ok) {
        // Control's own message is shown when it sends one, otherwise the generic invalid text.
        m_sale.codeError = check->message.isEmpty() ? t().get(QStringLiteral("code_invalid")) : check->message;
        notify();
        co_return false;
    }
    m_sale.cart = m_sale.cart.copyWith(Cart::Changes{.code = check->code,
                                           .codeKind = check->kind,
                                           .codeLabel = check->label,
                                           .discountMinor = check->discount});
    notify();
    co_return true;
}

void KioskController::removeCode()
{
    // Drops the code with its discount, and any code error with it.
    m_sale.cart = m_sale.cart.copyWith(Cart::Changes{.clearCode = true});
    m_sale.codeError.reset();
    notify();
}

std::optional<AccountSetup> KioskController::demoAccountFor() const
{
    // Only a new member with an e-mail gets an account setup, a fixed https link on the build's
    // demo host marked as e-mailed. An existing member or an empty e-mail gives nothing.
    if (!m_sale.newMember || m_sale.member.email.isEmpty())
        return std::nullopt;
    QUrl link;
    link.setScheme(QStringLiteral("https"));
    link.setHost(QString::fromUtf8(BuildConfig::demoGymHost));
    link.setPath(QStringLiteral("/member/set-password/demo"));
    return AccountSetup{.setupUrl = link.toString(), .email = m_sale.member.email, .emailed = true};
}
