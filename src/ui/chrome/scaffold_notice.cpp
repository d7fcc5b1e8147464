#include "ui/chrome/scaffold_notice.h"

#include "core/state/kiosk_controller.h"
#include "core/theme/colors.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/glyph_label.h"
#include "ui/widgets/responsive.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace {

// Enough amber to set the band apart from the page, little enough that the
// palette's text colour keeps its contrast on it in either palette.
constexpr qreal tint = 0.16;

} // namespace

ScaffoldNotice::ScaffoldNotice(KioskController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("scaffoldNotice"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    const int gutter = Responsive::of(parent).gutter();
    row->setContentsMargins(gutter, 8, gutter, 8);
    row->setSpacing(10);
    row->addStretch(1);
    row->addWidget(new GlyphLabel(QStringLiteral("sync"), iconSize, &KioskPalette::warning, this), 0,
                   Qt::AlignVCenter);
    // One line, cut at its end on a narrow screen; screen readers hear it whole.
    m_text = new StyledLabel(StyledLabel::fixed(16, 500, &KioskPalette::text), this);
    m_text->setObjectName(QStringLiteral("reconnectingNote"));
    m_text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    row->addStretch(1);

    connect(&controller, &KioskController::changed, this, &ScaffoldNotice::sync);
    sync();
}

QColor ScaffoldNotice::fillColor() const
{
    const KioskPalette &palette = KioskColors::of(this).palette;
    return mixColors(palette.background, palette.warning, tint);
}

void ScaffoldNotice::sync()
{
    const bool shown = m_controller.reconnecting();
    if (shown) {
        const QString text = m_controller.t().get(QStringLiteral("reconnecting"));
        if (m_text->text() != text) {
            m_text->setText(text);
            setAccessibleName(text);
        }
    }
    if (isVisibleTo(parentWidget()) != shown)
        setVisible(shown);
}

void ScaffoldNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), fillColor());
}

void ScaffoldNotice::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

void ScaffoldNotice::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The gutter of the screen the page finally landed on.
    const int gutter = Responsive::of(this).gutter();
    layout()->setContentsMargins(gutter, 8, gutter, 8);
}
