/*
 * Asks for the e-mail address during a sale. One TextEditingController, seeded with the member's
 * known address, is shared by the field, the on-screen keyboard and the hardware key reader. The
 * Continue button, the keyboard's done key and Enter on the hardware keys all call _submit.
 * _submit either hands the trimmed address to the controller or sets m_error and calls sync. sync
 * rewrites every visible text from the current language and shows m_error on the field. The change
 * handler only ever clears that error, once the text passes FormRules::emailValid.
 */
#include "ui/screens/sale/email_screen.h"

#include "ui/screens/shared/form_page_layout.h"
#include "ui/screens/sale/form_rules.h"
#include "core/state/kiosk_controller.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "ui/widgets/physical_keyboard.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_editing.h"

#include <QVBoxLayout>

namespace {

// The e-mail keys, and the letters of either alphabet the language key
// brings.
const QList<KeyboardLayout> emailLayouts{KeyboardLayout::email, KeyboardLayout::cyrillic};

} // namespace

EmailScreen::EmailScreen(KioskController &controller, QWidget *parent)
    : ScaffoldPage(controller, formPageFrame(controller, KioskStep::email, parent, emailLayouts), parent)
{
    followOnly(Follow::sale);
    setObjectName(QStringLiteral("emailScreen"));
    m_value = new TextEditingController(this);
    // Starting from the member's known address lets a returning member just tap Continue.
    m_value->setText(controller.member().email);
    // The message goes as soon as the address looks right.
    connect(m_value, &TextEditingController::changed, this, [this] {
        // Typing only removes an error already shown and never adds one, so no message appears
        // while the address is half typed.
        if (m_error && FormRules::emailValid(m_value->text())) {
            m_error.reset();
            sync();
        }
    });

    // Built inside what reads the hardware keys, where it stays.
    auto *keys = new PhysicalKeyboardInput([this] { return m_value; }, [this] { _submit(); }, {}, nullptr, body());
    const FormInKeys begun = formInKeys(body(), keys, 18);
    QWidget *content = begun.content;
    QWidget *form = begun.form;
    QVBoxLayout *formColumn = begun.column;
    m_field = new KioskTextField(controller.scheduler(), m_value, QString(), form);
    m_field->setObjectName(QStringLiteral("emailField"));
    m_field->setIcon(QStringLiteral("alternate_email"));
    m_field->setFocused(true);
    formColumn->addWidget(m_field);
    m_continue = new BigButton(QString(), form);
    m_continue->setObjectName(QStringLiteral("emailContinue"));
    m_continue->setIconName(QStringLiteral("arrow_forward"));
    m_continue->setExpand(true);
    connect(m_continue, &QPushButton::clicked, this, &EmailScreen::_submit);
    formColumn->addWidget(m_continue);
    formColumn->addStretch(1);

    m_keyboard = new OnScreenKeyboard(controller.scheduler(), m_value, KeyboardLayout::email, [this] { _submit(); },
                                      QString(), QString(), true, content);
    m_keyboard->setObjectName(QStringLiteral("emailKeyboard"));

    m_title = new StyledLabel(StyledLabel::role(&KioskTheme::displaySmall), content);
    m_title->setObjectName(QStringLiteral("emailTitle"));
    m_title->setWordWrap(true);
    m_sub = new StyledLabel(StyledLabel::fixed(18, 400, &KioskPalette::muted), content);
    m_sub->setObjectName(QStringLiteral("emailSub"));
    m_sub->setWordWrap(true);
    layOutFormPage(content, {m_title, m_sub}, form, m_keyboard, formArrangement(parent, emailLayouts), scaffold(),
                   emailLayouts);
    // Runs last because it writes into every label and widget built above; before this point those
    // pointers are still null.
    sync();
}

void EmailScreen::sync()
{
    const Strings t = controller().t();
    m_title->setText(t.get(QStringLiteral("email_title")));
    m_sub->setText(t.get(QStringLiteral("email_sub")));
    m_field->setLabel(t.get(QStringLiteral("email")));
    m_field->setError(m_error);
    m_continue->setLabel(t.get(QStringLiteral("continue")));
    m_keyboard->setDoneLabel(t.get(QStringLiteral("continue")));
    m_keyboard->setSpaceLabel(t.get(QStringLiteral("space")));
}

void EmailScreen::_submit()
{
    // The same trimmed text is both checked and submitted, so surrounding spaces never reach the
    // controller.
    const QString address = m_value->text().trimmed();
    if (FormRules::emailValid(address)) {
        controller().submitEmail(address);
        return;
    }
    // An address blank after trimming gets "required"; anything else that fails, such as
    // "ana@mail" with no dot after the @, gets "invalid_email".
    m_error = controller().t().get(address.isEmpty() ? QStringLiteral("required") : QStringLiteral("invalid_email"));
    sync();
}
