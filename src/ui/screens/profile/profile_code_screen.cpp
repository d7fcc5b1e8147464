#include "ui/screens/profile/profile_code_screen.h"

#include "ui/screens/shared/form_page_layout.h"
#include "core/state/kiosk_controller.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/on_screen_keyboard.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// What stands above the keys when they sit under the field: the title, two
// lines of the sub-title, the demo hint and the field, with their gaps.
constexpr int aboveKeys = 330;

// The keys sit under the field, in a page that scrolls, where the page's
// height holds the field and all of the keys together. A screen too short
// for that (1280 x 720, 1366 x 768 in landscape) docks the keys at the
// bottom, and the page scrolls above them with the field kept in view.
FormArrangement codeArrangement(const QWidget *parent)
{
    const QList<KeyboardLayout> digits{KeyboardLayout::numeric};
    const int keys = keyboardHeight(digits, formContentWidth(parent));
    return aboveKeys + keys <= formBodyHeight(parent) ? FormArrangement::under : FormArrangement::docked;
}

} // namespace

ProfileCodeScreen::ProfileCodeScreen(KioskController &controller, QWidget *parent)
    : ScaffoldPage(controller, {.showBack = true, .showStartOver = true, .scroll = true}, parent)
{
    followOnly(Follow::profile);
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
    m_hint = new StyledLabel(StyledLabel::fixed(16, 600, &KioskPalette::primaryText), content);
    m_hint->setObjectName(QStringLiteral("profileCodeHint"));
    m_hint->setWordWrap(true);

    m_field = new KioskTextField(controller.scheduler(), &m_code, QString(), content);
    m_field->setObjectName(QStringLiteral("profileCodeField"));
    m_field->setIcon(QStringLiteral("pin"));
    m_field->setFocused(true);
    connect(m_field, &KioskTextField::tapped, this, [this] { this->controller().touch(); });
    m_keyboard = new OnScreenKeyboard(controller.scheduler(), &m_code, KeyboardLayout::numeric, [this] { _verify(); },
                                      QString(), QString(), false, content);
    m_keyboard->setObjectName(QStringLiteral("profileCodeKeyboard"));
    m_keyboard->setAccessibleName(QStringLiteral("keyboard"));
    m_resend = new BigButton(QString(), content);
    m_resend->setObjectName(QStringLiteral("profileResend"));
    m_resend->setIconName(QStringLiteral("refresh"));
    m_resend->setOutlined(true);
    connect(m_resend, &QPushButton::clicked, this, [this] { this->controller().resendProfileCode(); });

    if (codeArrangement(parent) == FormArrangement::docked) {
        auto *form = new QWidget(content);
        auto *formColumn = new QVBoxLayout(form);
        formColumn->setContentsMargins(0, 0, 0, 0);
        formColumn->setSpacing(16);
        m_field->setParent(form);
        formColumn->addWidget(m_field);
        m_resend->setParent(form);
        formColumn->addWidget(m_resend, 0, Qt::AlignLeft);
        layOutFormPage(content, {m_title, m_sub, m_hint}, form, m_keyboard, FormArrangement::docked, scaffold());
    } else {
        // The code, then the keys under it, then the way to a new code.
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 28, 0, 20);
        column->setSpacing(0);
        column->addWidget(m_title);
        column->addSpacing(6);
        column->addWidget(m_sub);
        m_hintGap = new QWidget(content);
        m_hintGap->setFixedHeight(10);
        column->addWidget(m_hintGap);
        column->addWidget(m_hint);
        column->addSpacing(22);
        column->addWidget(m_field);
        column->addSpacing(16);
        column->addWidget(m_keyboard);
        column->addSpacing(16);
        column->addWidget(m_resend, 0, Qt::AlignLeft);
        column->addStretch(1);
    }

    auto *bodyLayout = new QVBoxLayout(body());
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(content);
    connect(&m_code, &TextEditingController::changed, this, &ProfileCodeScreen::onCodeChanged);
    sync();
}

void ProfileCodeScreen::sync()
{
    const Strings t = controller().t();
    const std::optional<ProfileStart> &start = controller().profileStart();
    m_title->setText(t.get(QStringLiteral("profile_code_title")));
    m_sub->setText(t.call(QStringLiteral("profile_code_sub"),
                          {{QStringLiteral("email"), start ? start->email : QString()}}));
    // The demo and preview services tell the code, so that a tester knows
    // what to type; Control never does.
    const bool hinted = start && start->code;
    m_hint->setVisible(hinted);
    if (m_hintGap)
        m_hintGap->setVisible(hinted);
    if (hinted)
        m_hint->setText(t.call(controller().settings().preview ? QStringLiteral("profile_code_preview")
                                                               : QStringLiteral("profile_code_demo"),
                               {{QStringLiteral("code"), *start->code}}));
    m_field->setLabel(t.get(QStringLiteral("profile_code_label")));
    m_field->setError(controller().profileError());
    m_keyboard->setDoneLabel(t.get(QStringLiteral("profile_open")));
    m_keyboard->setSpaceLabel(t.get(QStringLiteral("space")));
    m_resend->setLabel(t.get(QStringLiteral("profile_resend")));
    m_resend->setEnabled(!controller().profileBusy());
}

void ProfileCodeScreen::onCodeChanged()
{
    const QString code = m_code.text();
    if (code.size() > codeLength) {
        // Runs this again with the first six.
        m_code.setText(code.left(codeLength));
        return;
    }
    if (code.size() == codeLength)
        _verify();
}

QCoro::Task<void> ProfileCodeScreen::_verify()
{
    QPointer<ProfileCodeScreen> self(this);
    const bool opened = co_await controller().verifyProfileCode(m_code.text());
    if (!self || opened)
        co_return;
    m_code.clear();
}
