/*
 * Draws one add-on tile. The TappableCard base paints the card, a label column shows the name in
 * at most two lines and the formatted price, and the nested Mark paints the square. setSelected
 * keeps three things in step: the tile's flag, the Mark's flag and the button's checked state.
 * paintEvent then adds a primary outline over the card while the tile is selected.
 */
#include "ui/screens/sale/addon_tile.h"

#include "core/api/money.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/theming/kiosk_fonts.h"
#include "ui/theming/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

// The square at the right of the tile.
class AddonTile::Mark : public QWidget {
public:
    // The square is fixed at markSide each way, so the label column, stretched 1, takes the rest
    // of the row.
    explicit Mark(QWidget *parent) : QWidget(parent) { setFixedSize(markSide, markSide); }
    bool selected = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const KioskColors colors = KioskColors::of(this);
        const KioskPalette &p = colors.palette;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The square's corners are half the theme's card radius.
        const qreal radius = colors.radius / 2;
        painter.setPen(QPen(selected ? p.primary : p.outline, 1));
        painter.setBrush(selected ? p.primary : p.background);
        // Inset by half a pixel so the 1-pixel pen falls on whole pixels and is not clipped at the
        // widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.setFont(iconFont(24));
        painter.setPen(selected ? p.onPrimary : p.muted);
        painter.drawText(rect(), Qt::AlignCenter, materialIcon(selected ? "check" : "add"));
    }
};

AddonTile::AddonTile(const Product &product, QWidget *parent) : TappableCard(&KioskPalette::surface, parent),
                                                                m_product(product)
{
    setObjectName(QStringLiteral("addonTile-%1").arg(product.id));
    setAccessibleName(product.name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addStretch(1);
    m_name = new StyledLabel(product.name, StyledLabel::fixed(19, 600, &KioskPalette::text), this);
    m_name->setObjectName(QStringLiteral("addonName"));
    m_name->setWordWrap(true);
    m_name->setMaximumLines(2);
    m_price = new StyledLabel(formatMoney(product.amount, product.currency),
                              StyledLabel::fixed(22, 700, &KioskPalette::text), this);
    m_price->setObjectName(QStringLiteral("addonPrice"));
    texts->addWidget(m_name);
    texts->addWidget(m_price);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    m_mark = new Mark(this);
    row->addWidget(m_mark, 0, Qt::AlignVCenter);
}

void AddonTile::setSelected(bool selected)
{
    m_selected = selected;
    m_mark->selected = selected;
    // Made checkable here; QAbstractButton ignores setChecked on a button that is not checkable.
    setCheckable(true);
    setChecked(selected);
    // Both repaint: the Mark for its fill and glyph, the tile for the edge drawn in paintEvent.
    m_mark->update();
    update();
}

void AddonTile::paintEvent(QPaintEvent *event)
{
    TappableCard::paintEvent(event);
    if (!m_selected)
        return;
    // The chosen tile's 2-pixel primary edge over the card's own line.
    const KioskColors colors = KioskColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors.palette.primaryText, 2));
    painter.setBrush(Qt::NoBrush);
    // Inset 1 pixel so the 2-pixel pen lies wholly inside the widget; the radius drops by 1 to
    // stay concentric with the card's corner.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), colors.radius - 1, colors.radius - 1);
}
