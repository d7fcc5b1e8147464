/*
 * Builds the new member's form: three fields, each with its own text controller, one tick per
 * catalogue agreement, Continue, and a single on-screen keyboard that follows the focused field.
 * All state lives in the page: the focused index, the per-field messages, the ticked agreement ids
 * and the agreements the ticks were made for. Each change updates that state and then calls
 * sync(), which redraws every label, error, tick and the keyboard's target and layout from it. A
 * tap, a hardware Tab or the keyboard's done key moves focus through _focus. Done on the phone
 * field, or Continue, runs _submit, which validates everything before anything reaches the
 * controller.
 */
#include "ui/screens/sale/details_screen.h"

#include "ui/screens/sale/agreement_dialog.h"
#include "ui/screens/sale/agreement_tick.h"
#include "ui/screens/shared/form_page_layout.h"
#include "ui/screens/sale/form_rules.h"
#include "core/state/kiosk_controller.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/physical_keyboard.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_editing.h"

#include <QBoxLayout>

namespace {

// Every layout the page's keyboard may show: the name's letters (either
// alphabet), the e-mail keys and the phone's digits.
const QList<KeyboardLayout> detailsLayouts{KeyboardLayout::latin, KeyboardLayout::cyrillic, KeyboardLayout::email,
                                         KeyboardLayout::numeric};

// The name, e-mail and phone fields, in the page's order.
const TypedField detailsFields[] = {{"full_name", "person", "detailsName"},
                                    {"email", "alternate_email", "detailsEmail"},
                                    {"phone", "phone", "detailsPhone"}};

} // namespace

// Fields and ticks start from the member input the controller already holds, so coming back to
// this page shows what was entered before.
DetailsScreen::DetailsScreen(KioskController &controller, QWidget *parent)
    : ScaffoldPage(controller, formPageFrame(controller, KioskStep::details, parent, detailsLayouts), parent)
{
    followOnly(Follow::sale);
    setObjectName(QStringLiteral("detailsScreen"));
    Scheduler &scheduler = controller.scheduler();
    const MemberInput &member = controller.member();
    const QString initial[] = {member.name, member.email, member.phone};
    for (const QString &id : member.agreements)
        m_agreed.insert(id);

    // Everything is in the page from the start, inside what reads the
    // hardware keys: controls measure themselves by its theme.
    auto *keys = new PhysicalKeyboardInput([this] { return m_values[m_focus]; }, [this] { _next(); },
                                           [this] { _focus((m_focus + 1) % 3); }, nullptr, body());
    // Tab steps to (m_focus + 1) % 3; Backtab adds 2 modulo 3 to step back without going negative,
    // so from the name (0) it reaches the phone (2).
    keys->setOnBacktab([this] { _focus((m_focus + 2) % 3); });
    const FormInKeys begun = formInKeys(body(), keys, 14);
    QWidget *content = begun.content;
    QWidget *form = begun.form;
    form->setObjectName(QStringLiteral("detailsForm"));
    QVBoxLayout *formColumn = begun.column;
    for (int i = 0; i < 3; ++i) {
        // The controllers belong to the page and live as long as it does; the keyboard is only
        // pointed at one of them at a time.
        m_values[i] = new TextEditingController(this);
        m_values[i]->setText(initial[i]);
        m_fields[i] = new KioskTextField(scheduler, m_values[i], QString(), form);
        m_fields[i]->setObjectName(QString::fromLatin1(detailsFields[i].name));
        m_fields[i]->setIcon(QString::fromLatin1(detailsFields[i].icon));
        connect(m_fields[i], &KioskTextField::tapped, this, [this, i] { _focus(i); });
        // A message goes as soon as what it asked for is there; a new one
        // only comes with the next Continue.
        connect(m_values[i], &TextEditingController::changed, this, [this, i] {
            // A resync happens only when an error actually goes, so typing into a field with no
            // message does not redraw the page.
            if (m_errors.contains(i) && !messageFor(i)) {
                m_errors.remove(i);
                sync();
            }
        });
        formColumn->addWidget(m_fields[i]);
        // The invoice note sits directly under the e-mail field; sync decides whether it shows.
        if (i == email) {
            m_invoiceNote = new StyledLabel(StyledLabel::fixed(14, 400, &KioskPalette::muted), form);
            m_invoiceNote->setObjectName(QStringLiteral("detailsInvoiceNote"));
            m_invoiceNote->setWordWrap(true);
            formColumn->addWidget(m_invoiceNote);
        }
    }
    m_agreementsBox = new QWidget(form);
    m_agreementsBox->setObjectName(QStringLiteral("detailsAgreements"));
    auto *agreementsColumn = new QVBoxLayout(m_agreementsBox);
    agreementsColumn->setContentsMargins(0, 0, 0, 0);
    agreementsColumn->setSpacing(formColumn->spacing());
    formColumn->addWidget(m_agreementsBox);
    // On this first call m_agreementsShown is still false, so no agreement is marked as new.
    showAgreements();
    formColumn->addSpacing(6);
    m_continue = new BigButton(QString(), form);
    m_continue->setObjectName(QStringLiteral("detailsContinue"));
    m_continue->setIconName(QStringLiteral("arrow_forward"));
    m_continue->setExpand(true);
    connect(m_continue, &QPushButton::clicked, this, &DetailsScreen::_submit);
    formColumn->addWidget(m_continue);
    formColumn->addStretch(1);

    // The keyboard starts on the name field; sync points it at whichever field has focus.
    m_keyboard = new OnScreenKeyboard(scheduler, m_values[name], layoutFor(name), [this] { _next(); }, QString(),
                                      QString(), true, content);
    m_keyboard->setObjectName(QStringLiteral("detailsKeyboard"));

    m_title = new StyledLabel(StyledLabel::role(&KioskTheme::displaySmall), content);
    m_title->setObjectName(QStringLiteral("detailsTitle"));
    m_title->setWordWrap(true);
    layOutFormPage(content, {m_title}, form, m_keyboard, formArrangement(parent, detailsLayouts), scaffold(),
                   detailsLayouts);
    sync();
}

// Only the name's layout depends on the interface language: Cyrillic for "mk", Latin for every
// other language.
KeyboardLayout DetailsScreen::layoutFor(int index) const
{
    switch (index) {
    case email:
        return KeyboardLayout::email;
    case phone:
        return KeyboardLayout::numeric;
    default:
        return controller().t().language() == u"mk" ? KeyboardLayout::cyrillic : KeyboardLayout::latin;
    }
}

// Example: ticks made for {a, b}, catalogue now {b, c}, and a ticked: m_agreed becomes empty, and
// c is marked new because it is unticked and was not shown before. The ticks are then rebuilt from
// scratch in catalogue order.
void DetailsScreen::showAgreements()
{
    const QList<Agreement> &agreements = controller().catalog().agreements;
    QSet<QString> ids;
    for (const Agreement &agreement : agreements)
        ids.insert(agreement.id);
    QSet<QString> before;
    for (const Agreement &agreement : m_shownAgreements)
        before.insert(agreement.id);
    // Ticks of agreements the gym took back go; one it added must be
    // ticked too, and says so at once: Continue would stop at it.
    m_agreed.intersect(ids);
    m_markedNew.intersect(ids);
    if (m_agreementsShown) {
        for (const QString &id : ids)
            if (!before.contains(id) && !m_agreed.contains(id))
                m_markedNew.insert(id);
    }
    m_shownAgreements = agreements;
    m_agreementsShown = true;

    // Old ticks are hidden at once so they leave the view before their deferred deletion runs.
    for (AgreementTick *tick : std::as_const(m_ticks)) {
        tick->hide();
        tick->deleteLater();
    }
    m_ticks.clear();
    for (const Agreement &agreement : agreements) {
        auto *tick = new AgreementTick(agreement, m_agreementsBox);
        // The agreement is captured by value, so each tick's handlers keep their own copy after
        // m_shownAgreements is replaced.
        connect(tick, &AgreementTick::toggled, this, [this, agreement] { _toggle(agreement); });
        connect(tick, &AgreementTick::readRequested, this, [this, agreement] { _read(agreement); });
        m_ticks.append(tick);
        m_agreementsBox->layout()->addWidget(tick);
    }
    // With no agreements the box is hidden entirely.
    m_agreementsBox->setVisible(!agreements.isEmpty());
}

// Rewrites every text and state on the page from the member fields; it is called after each change
// and when the controller changes.
void DetailsScreen::sync()
{
    KioskController &c = controller();
    const Strings t = c.t();
    // The catalogue is read again every few seconds; the ticks follow it
    // only when its agreements changed.
    if (c.catalog().agreements != m_shownAgreements)
        showAgreements();
    m_title->setText(t.get(QStringLiteral("your_details")));
    for (int i = 0; i < 3; ++i) {
        m_fields[i]->setLabel(t.get(QString::fromLatin1(detailsFields[i].labelKey)));
        m_fields[i]->setFocused(i == m_focus);
        m_fields[i]->setError(m_errors.contains(i) ? std::optional<QString>(m_errors.value(i)) : std::nullopt);
    }
    m_invoiceNote->setText(t.get(QStringLiteral("email_needed_invoice")));
    m_invoiceNote->setVisible(c.needsInvoiceEmail());
    for (AgreementTick *tick : std::as_const(m_ticks)) {
        const bool ticked = m_agreed.contains(tick->agreement().id);
        tick->setTexts(t.get(QStringLiteral("agree_to")), t.get(QStringLiteral("agreement_required")));
        const QString &id = tick->agreement().id;
        // A tick shows its error only while it is unticked, and only after a failed Continue or
        // when it was added during this visit; ticking it clears the error at once.
        tick->setState(ticked, (m_showAgreementErrors || m_markedNew.contains(id)) && !ticked);
    }
    m_continue->setLabel(t.get(QStringLiteral("continue")));
    // The one keyboard is moved to the focused field's controller and given that field's layout.
    m_keyboard->setController(m_values[m_focus]);
    m_keyboard->setKeyboardLayout(layoutFor(m_focus));
    // On the phone, done submits the form, so it reads "keyboard_done"; on the other fields it
    // moves to the next field and reads "continue".
    m_keyboard->setDoneLabel(t.get(QString::fromLatin1(m_focus == phone ? "keyboard_done" : "continue")));
    m_keyboard->setSpaceLabel(t.get(QStringLiteral("space")));
}

// Focusing a field clears that field's message, even if its text still fails.
void DetailsScreen::_focus(int index)
{
    controller().touch();
    m_focus = index;
    m_errors.remove(index);
    sync();
}

void DetailsScreen::_next()
{
    if (m_focus == phone)
        _submit();
    else
        _focus(m_focus + 1);
}

// Checked against the catalogue as it is now, not against the ticks shown; with no agreements it
// is true.
bool DetailsScreen::_allAgreed() const
{
    for (const Agreement &agreement : controller().catalog().agreements)
        if (!m_agreed.contains(agreement.id))
            return false;
    return true;
}

// The phone passes with at least 8 digits as FormRules::digits counts them; for example "070 123"
// has 6 and gets invalid_phone. A blank e-mail gets "required" before its format is checked.
std::optional<QString> DetailsScreen::messageFor(int index) const
{
    const QString text = m_values[index]->text();
    const char *key = nullptr;
    switch (index) {
    case name:
        key = FormRules::nameValid(text) ? nullptr : "required";
        break;
    case email:
        key = text.trimmed().isEmpty() ? "required" : FormRules::emailValid(text) ? nullptr : "invalid_email";
        break;
    case phone:
        key = FormRules::digits(text).size() < 8 ? "invalid_phone" : nullptr;
        break;
    }
    if (!key)
        return std::nullopt;
    return controller().t().get(QString::fromLatin1(key));
}

// Every field is checked, and focus jumps to the first field that fails, the lowest index, because
// the QMap keeps its keys sorted. Agreement errors are switched on or off by this Continue.
bool DetailsScreen::_validate()
{
    m_errors.clear();
    for (int i = 0; i < 3; ++i)
        if (const std::optional<QString> message = messageFor(i))
            m_errors.insert(i, *message);
    if (!m_errors.isEmpty())
        m_focus = m_errors.firstKey();
    m_showAgreementErrors = !_allAgreed();
    sync();
    // Both the field checks and the agreements must pass; the call to sync above has already shown
    // every message.
    return m_errors.isEmpty() && _allAgreed();
}

void DetailsScreen::_submit()
{
    if (!_validate())
        return;
    KioskController &c = controller();
    MemberInput input;
    // Values are trimmed only here; the fields keep the text as typed.
    input.name = m_values[name]->text().trimmed();
    input.email = m_values[email]->text().trimmed();
    input.phone = m_values[phone]->text().trimmed();
    // A photo taken earlier in this sale stays when the customer comes back
    // to correct a detail.
    input.photo = c.member().photo;
    // Every catalogue agreement id is sent, since validation only passes when all of them are
    // ticked.
    for (const Agreement &agreement : c.catalog().agreements)
        input.agreements.append(agreement.id);
    c.submitDetails(input);
}

// With a value given, the tick is set to it; without one, it flips.
void DetailsScreen::_toggle(const Agreement &agreement, std::optional<bool> value)
{
    controller().touch();
    const bool on = value.value_or(!m_agreed.contains(agreement.id));
    if (on)
        m_agreed.insert(agreement.id);
    else
        m_agreed.remove(agreement.id);
    sync();
}

// The dialog is awaited, and the page may be destroyed in the meantime, so it is checked through
// the QPointer before use. Only an explicit agreement ticks; a refusal or a dismissal leaves the
// tick as it was.
QCoro::Task<void> DetailsScreen::_read(Agreement agreement)
{
    QPointer<DetailsScreen> self(this);
    const std::optional<bool> agreed = co_await AgreementDialog::show(this, controller(), agreement);
    if (self && agreed.value_or(false))
        _toggle(agreement, true);
}
