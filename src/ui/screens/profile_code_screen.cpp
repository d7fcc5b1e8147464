/*
 * The page where a member types the code sent to them. The text field and the numeric on-screen
 * keyboard both edit m_code. Every change passes through _onCodeChanged, which cuts the code to
 * codeLength and calls _verify once it is complete; the keyboard's done key also calls _verify.
 * sync refreshes the texts, the optional hint, the controller's error and the resend button.
 * _verify awaits the controller and clears the code only when the page still exists and the code
 * did not open the profile.
 */
#include "screens/profile_code_screen.h"

#include "screens/form_page_layout.h"
#include "state/kiosk_controller.h"
#include "theming/styled_label.h"
#include "widgets/big_button.h"
#include "widgets/kiosk_text_field.h"
#include "widgets/on_screen_keyboard.h"

#include <QPointer>
#include <QVBoxLayout>

ProfileCodeScreen::ProfileCodeScreen(KioskController &controller, QWidget *parent)
    : ScaffoldPage(controller,
                   {.showBack = true, .showStartOver = true, .scroll = formPageScrolls(formArrangement(parent))},
                   parent)
{
    setObjectName(QStringLiteral("profileCodeScreen"));
    auto *content = new QWidget(body());

    m_title = new StyledLabel(StyledLabel::role(&KioskTheme::displaySmall), content);
    m_title->setObjectName(QStringLiteral("profileCodeTitle"));
    m_title->setWordWrap(true);
    m_sub = new StyledLabel(
        [](const KioskTheme &theme) {
            TextStyle style = TextStyle::roboto(18, 400, theme.palette.muted);
            style.lineHeight = 1.4;
            return style;
        },
        content);
    m_sub->setObjectName(QStringLiteral("profileCodeSub"));
    m_sub->setWordWrap(true);
    m_hint = new StyledLabel(StyledLabel::fixed(16, 600, &KioskPalette::primary), content);
    m_hint->setObjectName(QStringLiteral("profileCodeHint"));
    m_hint->setWordWrap(true);

    auto *form = new QWidget(content);
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(16);
    // The field and the keyboard share m_code, so a digit typed on the keyboard shows up in the
    // field and fires the same changed signal.
    m_field = new KioskTextField(controller.scheduler(), &m_code, QString(), form);
    m_field->setObjectName(QStringLiteral("profileCodeField"));
    m_field->setIcon(QStringLiteral("pin"));
    // The field is shown focused from the start, since it is the page's only input.
    m_field->setFocused(true);
    connect(m_field, &KioskTextField::tapped, this, [this] { this->controller().touch(); });
    formColumn->addWidget(m_field);
    m_resend = new BigButton(QString(), form);
    m_resend->setObjectName(QStringLiteral("profileResend"));
    m_resend->setIconName(QStringLiteral("refresh"));
    m_resend->setOutlined(true);
    connect(m_resend, &QPushButton::clicked, this, [this] { this->controller().resendProfileCode(); });
    formColumn->addWidget(m_resend, 0, Qt::AlignLeft);
    formColumn->addStretch(1);

    // The done key verifies whatever has been typed so far, even before the code reaches full
    // length.
    m_keyboard = new OnScreenKeyboard(controller.scheduler(), &m_code, KeyboardLayout::numeric, [this] { _verify(); },
                                      QString(), QString(), false, content);
    m_keyboard->setObjectName(QStringLiteral("profileCodeKeyboard"));
    m_keyboard->setAccessibleName(QStringLiteral("keyboard"));
    // Placement of the texts, the form and the keyboard is left to layOutFormPage, using the same
    // arrangement that decided scrolling above.
    layOutFormPage(content, {m_title, m_sub, m_hint}, form, m_keyboard, formArrangement(parent), scaffold());

    auto *bodyLayout = new QVBoxLayout(body());
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(content);
    connect(&m_code, &TextEditingController::changed, this, &ProfileCodeScreen::_onCodeChanged);
    sync();
}

void ProfileCodeScreen::sync()
{
    const Strings t = controller().t();
    const std::optional<ProfileStart> &start = controller().profileStart();
    m_title->setText(t.get(QStringLiteral("profile_code_title")));
    // With no profile start, the address in the sub-line is empty.
    m_sub->setText(t.call(QStringLiteral("profile_code_sub"),
                          {{QStringLiteral("email"), start ? start->email : QString()}}));
    // The demo and preview services tell the code, so that a tester knows
    // what to type; Control never does.
    const bool hinted = start && start->code;
    m_hint->setVisible(hinted);
    // The settings' preview flag chooses between the wording for preview and the wording for demo.
    if (hinted)
        m_hint->setText(t.call(controller().settings().preview ? QStringLiteral("profile_code_preview")
                                                               : QStringLiteral("profile_code_demo"),
                               {{QStringLiteral("code"), *start->code}}));
    m_field->setLabel(t.get(QStringLiteral("profile_code_label")));
    m_field->setError(controller().profileError());
    m_keyboard->setDoneLabel(t.get(QStringLiteral("profile_open")));
    m_keyboard->setSpaceLabel(t.get(QStringLiteral("space")));
    m_resend->setLabel(t.get(QStringLiteral("profile_resend")));
    m_resend->setAccessibleName(m_resend->label());
    // Resending is disabled while the controller is busy with the profile.
    m_resend->setEnabled(!controller().profileBusy());
}

void ProfileCodeScreen::_onCodeChanged()
{
    const QString code = m_code.text();
    // A longer code is cut rather than rejected; the shortened text reaches the length check below
    // on the next pass.
    if (code.size() > codeLength) {
        // Runs this again with the first six.
        m_code.setText(code.left(codeLength));
        return;
    }
    // Verification starts at exactly full length; a shorter code just waits for more digits.
    if (code.size() == codeLength)
        _verify();
}

QCoro::Task<void> ProfileCodeScreen::_verify()
{
    // The page can be destroyed while the controller works, so it is checked before m_code is
    // touched.
    QPointer<ProfileCodeScreen> self(this);
    const bool opened = co_await controller().verifyProfileCode(m_code.text());
    // A wrong code is cleared for a new try. After success, or if the page is gone, nothing is
    // touched.
    if (!self || opened)
        co_return;
    m_code.clear();
}
