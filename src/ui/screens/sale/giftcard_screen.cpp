/*
 * Runs the gift card step. The customer taps one of the catalogue's preset amount chips or, where
 * the catalogue allows, the "other" chip to type an amount, then may add a recipient name, e-mail
 * and message. Four text controllers indexed by Field share one on-screen keyboard and one
 * hardware key reader, both pointed at the field in m_focus. showAmounts rebuilds the chips from
 * the catalogue and drops a choice the catalogue no longer offers. sync redraws the page and calls
 * showAmounts when the catalogue's options changed. _submit checks the amount through
 * amountMessage and hands the amount and any recipient to the controller.
 */
#include "ui/screens/sale/giftcard_screen.h"

#include "core/api/money.h"
#include "ui/screens/shared/form_page_layout.h"
#include "ui/screens/sale/form_rules.h"
#include "core/state/kiosk_controller.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/choice_chip.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "ui/widgets/physical_keyboard.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_editing.h"
#include "ui/widgets/wrapping_row.h"

#include <QVBoxLayout>

namespace {

// The amount, name, e-mail and message fields, in the page's order.
const TypedField giftCardFields[] = {{"gift_card_other", "payments", "giftCardAmount"},
                                     {"gift_card_recipient_name", "person", "giftCardName"},
                                     {"gift_card_recipient_email", "alternate_email", "giftCardEmail"},
                                     {"gift_card_message", "chat", "giftCardMessage"}};

ChoiceChip *amountChip(const QString &label, QWidget *parent)
{
    return new ChoiceChip(label, 20, 700, 2, parent);
}

// Every layout the page's keyboard may show: the amount's digits, the
// letters of either alphabet and the e-mail keys.
const QList<KeyboardLayout> giftCardLayouts{KeyboardLayout::numeric, KeyboardLayout::latin, KeyboardLayout::cyrillic,
                                         KeyboardLayout::email};

} // namespace

GiftCardScreen::GiftCardScreen(KioskController &controller, QWidget *parent)
    : ScaffoldPage(controller, formPageFrame(controller, KioskStep::giftcard, parent, giftCardLayouts), parent)
{
    followOnly(Follow::sale);
    setObjectName(QStringLiteral("giftCardScreen"));
    // Built inside what reads the hardware keys, where it stays.
    auto *keys = new PhysicalKeyboardInput([this] { return m_values[m_focus]; }, [this] { _submit(); },
                                           [this] { advance(); }, nullptr, body());
    // Shift-Tab walks the fields backwards through retreat, as Tab walks forwards through advance.
    keys->setOnBacktab([this] { retreat(); });
    const FormInKeys begun = formInKeys(body(), keys, 12);
    QWidget *content = begun.content;
    QWidget *form = begun.form;
    QVBoxLayout *formColumn = begun.column;

    for (int i = 0; i < 4; ++i) {
        m_values[i] = new TextEditingController(this);
        // Only the amount field affects the error message, so only its edits may clear it.
        if (i == amount)
            connect(m_values[i], &TextEditingController::changed, this, &GiftCardScreen::dropPassedMessage);
        m_fields[i] = new KioskTextField(controller.scheduler(), m_values[i], QString(), form);
        m_fields[i]->setObjectName(QString::fromLatin1(giftCardFields[i].name));
        m_fields[i]->setIcon(QString::fromLatin1(giftCardFields[i].icon));
        // i is captured by value, so each field's tap focuses its own index.
        connect(m_fields[i], &KioskTextField::tapped, this, [this, i] { _focus(i); });
    }
    m_range = new StyledLabel(StyledLabel::fixed(14, 400, &KioskPalette::muted), form);
    m_range->setObjectName(QStringLiteral("giftCardRange"));
    m_forWhom = new StyledLabel(StyledLabel::fixed(16, 400, &KioskPalette::muted), form);
    m_forWhom->setObjectName(QStringLiteral("giftCardForWhom"));
    m_forWhom->setWordWrap(true);
    m_errorLabel = new StyledLabel(StyledLabel::fixed(16, 500, &KioskPalette::dangerText), form);
    m_errorLabel->setObjectName(QStringLiteral("giftCardError"));
    m_errorLabel->setWordWrap(true);
    m_continue = new BigButton(QString(), form);
    m_continue->setObjectName(QStringLiteral("giftCardContinue"));
    m_continue->setIconName(QStringLiteral("arrow_forward"));
    m_continue->setExpand(true);
    connect(m_continue, &QPushButton::clicked, this, &GiftCardScreen::_submit);

    // The amounts come first: above the form, across the page.
    m_amountsBox = new QWidget(content);
    m_amountsBox->setObjectName(QStringLiteral("giftCardAmountsBox"));
    auto *amountsColumn = new QVBoxLayout(m_amountsBox);
    amountsColumn->setContentsMargins(0, 12, 0, 0);
    // Needs m_amountsBox and its layout, built just above, and must run before sync reads
    // m_shownGift, m_chips and m_other.
    showAmounts();

    // The amount field and range line come first in the column, but sync hides them unless an
    // amount of one's own is being typed.
    formColumn->addWidget(m_fields[amount]);
    formColumn->addWidget(m_range);
    formColumn->addSpacing(8);
    formColumn->addWidget(m_forWhom);
    for (int i = name; i <= message; ++i)
        formColumn->addWidget(m_fields[i]);
    formColumn->addWidget(m_errorLabel);
    formColumn->addSpacing(6);
    formColumn->addWidget(m_continue);
    formColumn->addStretch(1);

    // m_focus starts at name, so the keyboard opens on the recipient name with the letters of the
    // current language.
    m_keyboard = new OnScreenKeyboard(controller.scheduler(), m_values[m_focus], layoutFor(m_focus),
                                      [this] { advance(); }, QString(), QString(), true, content);
    m_keyboard->setObjectName(QStringLiteral("giftCardKeyboard"));

    m_title = new StyledLabel(StyledLabel::role(&KioskTheme::displaySmall), content);
    m_title->setObjectName(QStringLiteral("giftCardTitle"));
    m_title->setWordWrap(true);
    m_sub = new StyledLabel(StyledLabel::fixed(18, 400, &KioskPalette::muted), content);
    m_sub->setObjectName(QStringLiteral("giftCardSub"));
    m_sub->setWordWrap(true);
    layOutFormPage(content, {m_title, m_sub, m_amountsBox}, form, m_keyboard, formArrangement(parent, giftCardLayouts),
                   scaffold(), giftCardLayouts);
    sync();
}

QString GiftCardScreen::currency() const
{
    const std::optional<CartItem> &main = controller().cart().mainItem;
    // The cart's main item decides the currency of every amount shown; with no main item, amounts
    // are formatted in MKD.
    return main ? main->currency : QStringLiteral("MKD");
}

QString GiftCardScreen::rangeText() const
{
    const GiftCardOptions &gift = controller().catalog().giftCards;
    // Without an upper limit the range reads up to a formatted 0, as the
    // back office expects; a gym sets a maximum to show a real one.
    return controller().t().call(QStringLiteral("gift_card_range"),
                                 {{QStringLiteral("min"), formatMoney(gift.min, currency())},
                                  {QStringLiteral("max"), formatMoney(gift.max.value_or(0), currency())}});
}

KeyboardLayout GiftCardScreen::layoutFor(int index) const
{
    // The amount gets digits and the e-mail field gets e-mail keys. Name and message follow the
    // language: "mk" gives Cyrillic, any other language Latin.
    switch (index) {
    case amount:
        return KeyboardLayout::numeric;
    case email:
        return KeyboardLayout::email;
    default:
        return controller().t().language() == u"mk" ? KeyboardLayout::cyrillic : KeyboardLayout::latin;
    }
}

void GiftCardScreen::showAmounts()
{
    const GiftCardOptions &gift = controller().catalog().giftCards;
    // What the customer chose stays where the gym still sells it; where it
    // does not, the page asks for an amount again rather than sell another.
    bool lost = false;
    // For example, a customer picked 2000, and the catalogue now sells only 1000 and 3000: the
    // choice is dropped and a new amount is asked for.
    if (m_selected && !gift.amounts.contains(*m_selected)) {
        m_selected.reset();
        lost = true;
    }
    if (m_custom && !gift.custom) {
        m_custom = false;
        // Focus leaves the amount field, which sync will hide, so the keyboard never types into a
        // field nobody sees.
        if (m_focus == amount)
            m_focus = name;
        lost = true;
    }
    // Recorded so that sync can compare each new catalogue read against the options these chips
    // were built from.
    m_shownGift = gift;

    if (m_amounts) {
        m_amounts->hide();
        // The old row is hidden at once, but deleted later. This can run inside a chip's own click
        // (_pick calls sync, which may call showAmounts), and deleting the sender during its
        // signal would free it mid-call.
        m_amounts->deleteLater();
    }
    // The old chips go with the old row, so the list is emptied before the new pointers are added.
    m_chips.clear();
    m_amounts = new WrappingRow(12, 12, m_amountsBox);
    m_amounts->setObjectName(QStringLiteral("giftCardAmounts"));
    for (const qint64 value : gift.amounts) {
        ChoiceChip *chip = amountChip(formatMoney(value, currency()), m_amounts);
        // The object name carries the raw amount, for example "giftCardAmount-150000" for a value
        // of 150000.
        chip->setObjectName(QStringLiteral("giftCardAmount-%1").arg(value));
        connect(chip, &QAbstractButton::clicked, this, [this, value] { _pick(value); });
        m_amounts->addControl(chip);
        m_chips.append(chip);
    }
    // Stays null when the catalogue allows no amount of one's own; sync checks for that before
    // touching it.
    m_other = nullptr;
    if (gift.custom) {
        m_other = amountChip(QString(), m_amounts);
        m_other->setObjectName(QStringLiteral("giftCardOther"));
        connect(m_other, &QAbstractButton::clicked, this, &GiftCardScreen::_startCustom);
        m_amounts->addControl(m_other);
    }
    m_amountsBox->layout()->addWidget(m_amounts);
    m_amounts->show();

    // A dropped choice always asks for a new amount; otherwise an error already shown is worked
    // out again against the new options.
    if (lost)
        m_error = controller().t().get(QStringLiteral("gift_card_amount_needed"));
    else if (m_error)
        m_error = amountMessage(); // a range with new ends says them; an amount now sold clears it
}

void GiftCardScreen::sync()
{
    const Strings t = controller().t();
    // The catalogue is read again every few seconds; the chips follow it
    // only when its gift card options changed.
    if (controller().catalog().giftCards != m_shownGift)
        showAmounts();
    m_title->setText(t.get(QStringLiteral("gift_card_title")));
    m_sub->setText(t.get(QStringLiteral("gift_card_sub")));
    const QList<qint64> &amounts = m_shownGift.amounts;
    // Chip i was built from m_shownGift.amounts[i], so the same index marks which chip is chosen.
    for (qsizetype i = 0; i < m_chips.size() && i < amounts.size(); ++i) {
        // An empty m_selected never equals an amount, and a custom amount unmarks every preset
        // chip.
        m_chips[i]->setChosen(!m_custom && m_selected == amounts[i]);
    }
    if (m_other) {
        m_other->setLabel(t.get(QStringLiteral("gift_card_other")));
        m_other->setChosen(m_custom);
    }
    for (int i = 0; i < 4; ++i) {
        m_fields[i]->setLabel(t.get(QString::fromLatin1(giftCardFields[i].labelKey)));
        m_fields[i]->setFocused(i == m_focus);
    }
    m_fields[amount]->setVisible(m_custom);
    m_range->setVisible(m_custom);
    m_range->setText(rangeText());
    m_forWhom->setText(t.get(QStringLiteral("gift_card_for_whom")));
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_continue->setLabel(t.get(QStringLiteral("continue")));
    // The keyboard is pointed again at each sync, so any focus change made before sync is
    // followed.
    m_keyboard->setController(m_values[m_focus]);
    m_keyboard->setKeyboardLayout(layoutFor(m_focus));
    m_keyboard->setDoneLabel(t.get(QStringLiteral("keyboard_done")));
    m_keyboard->setSpaceLabel(t.get(QStringLiteral("space")));
}

void GiftCardScreen::_focus(int index)
{
    m_focus = index;
    sync();
}

void GiftCardScreen::advance()
{
    // Round the fields: the amount of one's own only while it is shown, so
    // the keyboard never types into a field nobody sees.
    int next = (m_focus + 1) % 4;
    if (next == amount && !m_custom)
        next = name;
    _focus(next);
}

void GiftCardScreen::retreat()
{
    // Adding 3 modulo 4 steps back one without going negative. From name (1) it gives amount (0),
    // which becomes message when no custom amount is being typed.
    int previous = (m_focus + 3) % 4;
    if (previous == amount && !m_custom)
        previous = message;
    _focus(previous);
}

void GiftCardScreen::_pick(qint64 value)
{
    m_selected = value;
    m_custom = false;
    m_error.reset();
    // The amount field is hidden once a chip is picked, so focus moves on to the recipient's name.
    m_focus = name;
    sync();
    controller().touch();
}

void GiftCardScreen::_startCustom()
{
    m_custom = true;
    m_selected.reset();
    m_focus = amount;
    // Now that m_custom is set, text left over in the amount field is checked. If that text is
    // already an amount the gym sells, any shown error goes.
    dropPassedMessage();
    sync();
    controller().touch();
}

std::optional<qint64> GiftCardScreen::chosenAmount() const
{
    // A typed "1.500" counts as 1500 units, which is 150000 here. A preset choice gives
    // m_selected, which is empty if nothing was picked.
    return m_custom ? FormRules::unitsToMinor(m_values[amount]->text()) : m_selected;
}

std::optional<QString> GiftCardScreen::amountMessage() const
{
    const std::optional<qint64> chosen = chosenAmount();
    // Digits beyond what the kiosk counts in are an amount all the same,
    // one out of range.
    const bool typedSome = m_custom && !FormRules::digits(m_values[amount]->text()).isEmpty();
    // Nothing picked and not one digit typed: the customer is asked for an amount.
    if (!chosen && !typedSome)
        return controller().t().get(QStringLiteral("gift_card_amount_needed"));
    // Digits were typed but unitsToMinor gave no amount (too large to count in), so the range is
    // shown rather than "amount needed".
    if (!chosen)
        return rangeText();
    // An amount that GiftCardOptions::allows refuses shows the range as well.
    if (!controller().catalog().giftCards.allows(*chosen))
        return rangeText();
    return std::nullopt;
}

void GiftCardScreen::dropPassedMessage()
{
    // The message goes as soon as the amount is one the gym sells; a new
    // one only comes with the next Continue.
    if (m_error && !amountMessage()) {
        m_error.reset();
        sync();
    }
}

void GiftCardScreen::_submit()
{
    // amountMessage is empty only when chosen holds a value, so the *chosen below always has an
    // amount.
    const std::optional<qint64> chosen = chosenAmount();
    m_error = amountMessage();
    if (!m_error) {
        GiftCardRecipient recipient{m_values[name]->text().trimmed(), m_values[email]->text().trimmed(),
                                    m_values[message]->text().trimmed()};
        // The recipient goes only when isNotEmpty holds for it; otherwise the controller gets
        // none.
        controller().chooseGiftCard(*chosen, recipient.isNotEmpty() ? std::optional(recipient) : std::nullopt);
        return;
    }
    // Only a failed Continue redraws here, to show the message; a successful one leaves the page
    // to the controller.
    sync();
}
