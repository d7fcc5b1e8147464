/*
 * Builds the top band as one horizontal row: the gym mark, the gym name taking all spare width, an
 * optional step counter, then the theme and language switches. The constructor lays out the row,
 * fits the band's margins, connects the controller's changed() to sync() and calls sync() once, so
 * the name and counter are filled before the first show. sync() only sets texts that differ.
 * marginsFor() and the spacings around the switches subtract the switches' touch margins, so their
 * drawn frames sit where plain spacing would put them.
 */
#include "ui/chrome/scaffold_header.h"

#include "core/state/kiosk_controller.h"
#include "core/theme/kiosk_theme.h"
#include "ui/chrome/gym_mark.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/chrome/language_switch.h"
#include "ui/chrome/switch_frame.h"
#include "ui/widgets/responsive.h"
#include "ui/theming/styled_label.h"
#include "ui/theming/theme_host.h"
#include "ui/chrome/theme_switch.h"

#include <QHBoxLayout>

namespace {

constexpr int insetY = 16;

} // namespace

ScaffoldHeader::ScaffoldHeader(KioskController &controller, std::optional<int> stepIndex, QWidget *parent)
    : ScaffoldBand(Edge::bottom, parent), m_controller(controller), m_stepIndex(stepIndex)
{
    setObjectName(QStringLiteral("scaffoldHeader"));
    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);

    m_mark = new GymMark(controller, 36, std::nullopt, std::nullopt, this);
    row->addWidget(m_mark, 0, Qt::AlignVCenter);
    row->addSpacing(12);

    m_name = new StyledLabel(StyledLabel::role(&KioskTheme::titleLarge, &KioskPalette::text), this);
    m_name->setObjectName(QStringLiteral("gymName"));
    m_name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_name, 1, Qt::AlignVCenter);

    // Without a step index, m_step stays null and sync() skips the counter.
    if (stepIndex) {
        m_step = new StyledLabel(StyledLabel::fixed(15, 500, &KioskPalette::muted), this);
        m_step->setObjectName(QStringLiteral("stepCounter"));
        m_step->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // A long gym name, cut with its ellipsis, would touch the counter.
        row->addSpacing(16);
        row->addWidget(m_step, 0, Qt::AlignVCenter);
        // With a left touch margin of 4, this is 14 pixels of layout space, which leaves 18 pixels
        // between the counter and the drawn frame of the theme switch.
        row->addSpacing(18 - SwitchFrame::touchMargins.left());
    }

    // The switches' touch margins overlap the space around them.
    m_themeSwitch = new ThemeSwitch(controller, false, this);
    row->addWidget(m_themeSwitch, 0, Qt::AlignVCenter);
    // 10 - 4 - 4 = 2 pixels of layout space; each switch's 4-pixel touch margin adds to it, so the
    // two drawn frames end up 10 pixels apart.
    row->addSpacing(10 - SwitchFrame::touchMargins.right() - SwitchFrame::touchMargins.left());
    m_languageSwitch = new LanguageSwitch(controller, false, this);
    row->addWidget(m_languageSwitch, 0, Qt::AlignVCenter);

    fitMargins();
    connect(&controller, &KioskController::changed, this, &ScaffoldHeader::sync);
    sync();
}

void ScaffoldHeader::sync()
{
    const QString name = m_controller.appearance().gymName;
    if (m_name->text() != name)
        m_name->setText(name);

    if (m_step) {
        // The stored index is zero-based and shown one-based: index 0 of 4 steps fills n = 1 and
        // total = 4.
        const QString counter = m_controller.t().call(
            QStringLiteral("step_of"), {{QStringLiteral("n"), QString::number(*m_stepIndex + 1)},
                                        {QStringLiteral("total"), QString::number(m_controller.stepCount())}});
        if (m_step->text() != counter) {
            m_step->setText(counter);
            // The counter has a fixed size policy, so a text of another length needs a new size
            // hint for the layout to give it the right width.
            m_step->updateGeometry();
        }
    }
}

QMargins ScaffoldHeader::marginsFor(int gutter) const
{
    const QMargins touch = SwitchFrame::touchMargins;
    // The vertical insets of 16 lose the 2-pixel touch margins (14 each), and the right gutter
    // loses 4. The left stays the full gutter because the mark has no touch margin.
    return {gutter, insetY - touch.top(), gutter - touch.right(), insetY - touch.bottom() + line};
}
