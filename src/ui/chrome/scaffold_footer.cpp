/*
 * The footer band under the page body: optional Back and Start over text buttons wired to the
 * controller's back and finish, then a status area with the idle countdown and the right-aligned
 * information line. sync runs at construction, on every controller change and when shown. It
 * refreshes the labels, the back arrow, the countdown's text and visibility, and the information
 * line, touching a widget only when its value differs. countdownShown and infoLine are static, so
 * IdleWarning applies the same countdown rule.
 */
#include "ui/chrome/scaffold_footer.h"

#include "core/state/kiosk_controller.h"
#include "core/theme/kiosk_theme.h"
#include "ui/widgets/glyph_icon.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/widgets/responsive.h"
#include "ui/theming/styled_label.h"
#include "ui/theming/theme_host.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

constexpr int backIconSize = 18;
// The text buttons bring their own inner space on the left.
constexpr int textButtonInset = 12;

QPushButton *textButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setProperty("kind", QStringLiteral("text"));
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

void setFooterLabel(QPushButton *button, const QString &label)
{
    // An unchanged label leaves both text and accessible name alone, avoiding needless relayout.
    if (button->text() == label)
        return;
    button->setText(label);
    button->setAccessibleName(label);
}

} // namespace

ScaffoldFooter::ScaffoldFooter(KioskController &controller, Options options, QWidget *parent)
    : ScaffoldBand(Edge::top, parent), m_controller(controller)
{
    setObjectName(QStringLiteral("scaffoldFooter"));
    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);

    if (options.showBack) {
        m_back = textButton(QStringLiteral("backButton"), this);
        m_back->setIconSize(QSize(backIconSize, backIconSize));
        connect(m_back, &QPushButton::clicked, &controller, &KioskController::back);
        row->addWidget(m_back, 0, Qt::AlignVCenter);
    }
    if (options.showStartOver) {
        m_startOver = textButton(QStringLiteral("startOverButton"), this);
        connect(m_startOver, &QPushButton::clicked, &controller, &KioskController::finish);
        row->addWidget(m_startOver, 0, Qt::AlignVCenter);
    }
    // The countdown and the line share what the buttons leave: the line is
    // cut first, and the free space stays on their left.
    auto *status = new QWidget(this);
    status->setObjectName(QStringLiteral("footerStatus"));
    // Ignored width lets a long information line be cut instead of widening the footer.
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(0);
    // The leading stretch pushes the countdown and the information line to the right.
    statusRow->addStretch(1);
    row->addWidget(status, 1);

    m_countdown = new StyledLabel(StyledLabel::fixed(15, 600, &KioskPalette::warningText), status);
    m_countdown->setObjectName(QStringLiteral("idleCountdown"));
    m_countdown->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_countdown->setContentsMargins(0, 0, 16, 0);
    // Hidden until sync finds the countdown due.
    m_countdown->hide();
    statusRow->addWidget(m_countdown, 0, Qt::AlignVCenter);

    m_info = new StyledLabel(StyledLabel::fixed(14, 400, &KioskPalette::muted), status);
    m_info->setObjectName(QStringLiteral("infoLine"));
    m_info->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusRow->addWidget(m_info, 0, Qt::AlignVCenter);

    fitMargins();
    connect(&controller, &KioskController::changed, this, &ScaffoldFooter::sync);
    sync();
}

bool ScaffoldFooter::countdownShown(int secondsLeft, KioskStep step)
{
    // Example: 10 and 1 show it, 11 and 0 do not, and it never shows on done.
    return secondsLeft >= 1 && secondsLeft <= 10 && step != KioskStep::done;
}

QString ScaffoldFooter::infoLine(const KioskController &controller)
{
    const Strings t = controller.t();
    const Appearance &appearance = controller.appearance();
    QStringList parts;
    if (controller.demo())
        parts << t.get(QStringLiteral("simulated"));
    if (!appearance.supportPhone.isEmpty())
        parts << t.call(QStringLiteral("need_help"), {{QStringLiteral("phone"), appearance.supportPhone}});
    if (!appearance.footerText.isEmpty())
        parts << appearance.footerText;
    // Missing parts are skipped, so with no demo, phone or footer text the line is empty.
    return parts.join(infoSeparator);
}

void ScaffoldFooter::sync()
{
    const Strings t = m_controller.t();
    if (m_back) {
        setFooterLabel(m_back, t.get(QStringLiteral("back")));
        syncBackIcon();
    }
    if (m_startOver)
        setFooterLabel(m_startOver, t.get(QStringLiteral("start_over")));

    const int seconds = m_controller.idleSecondsLeft();
    const bool counting = countdownShown(seconds, m_controller.step());
    if (counting) {
        // Built only while counting; a hidden countdown keeps its last text.
        const QString text =
            t.call(QStringLiteral("auto_finish"), {{QStringLiteral("seconds"), QString::number(seconds)}});
        if (m_countdown->text() != text) {
            m_countdown->setText(text);
            // The label has a fixed size policy, so new text must ask the layout for a new size.
            m_countdown->updateGeometry();
        }
    }
    // isVisibleTo compares the label's own flag, whether or not the footer is on screen yet.
    if (m_countdown->isVisibleTo(this) != counting)
        m_countdown->setVisible(counting);

    const QString info = infoLine(m_controller);
    if (m_info->text() != info) {
        m_info->setText(info);
        m_info->updateGeometry();
    }
}

void ScaffoldFooter::syncBackIcon()
{
    // The arrow takes the colour of the theme's text buttons.
    const KioskTheme *theme = ThemeHost::find(this);
    // Without a theme yet there is no icon; the sync on show or themeChanged tries again.
    if (!theme)
        return;
    const QColor color = theme->palette.muted;
    // A new icon is drawn only for a new colour or when none is set.
    if (color == m_backIconColor && !m_back->icon().isNull())
        return;
    m_backIconColor = color;
    m_back->setIcon(glyphIcon("arrow_back", backIconSize, color, devicePixelRatioF()));
}

QMargins ScaffoldFooter::marginsFor(int gutter) const
{
    // Example: gutter 24 gives left 12, top 7 (the line is on top), right 24 and bottom 12; the
    // smaller left margin plus the button's own inset puts its text on the gutter.
    return {gutter - textButtonInset, 6 + line, gutter, 12};
}

void ScaffoldFooter::themeChanged()
{
    // Without a Back button there is no arrow to recolour.
    if (m_back)
        syncBackIcon();
}
