/*
 * Builds a product tile's labels and action square and places them by hand whenever the size, the
 * texts or the style change, with no layout. place() pins the price row to the bottom edge first,
 * then fills the space above it from the top down with the name, the unit and the description.
 * Each of these shows only if its height fits above the gap before the price row. The name and the
 * description try two lines, then one, and are hidden when even one line does not fit.
 */
#include "ui/widgets/product_tile.h"

#include "ui/theming/kiosk_colors.h"
#include "ui/theming/kiosk_fonts.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/shrink_to_fit_label.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int nameGap = 4;
constexpr int descriptionGap = 6;
constexpr int priceGap = 12;
constexpr int iconSize = 24;

// The square at the right of the price row: `primary`, corners at half the
// theme's radius, the icon in `onPrimary`.
class ActionSquare : public QWidget {
public:
    ActionSquare(const QString &icon, QWidget *parent) : QWidget(parent), m_icon(icon)
    {
        setFixedSize(ProductTile::actionSide, ProductTile::actionSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const KioskColors colors = KioskColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.palette.primary);
        // Half the theme radius, capped at half the side so it never goes past a circle: a theme
        // radius of 24 gives 12 on the 44-pixel square.
        const qreal r = qMin(colors.radius / 2, width() / 2.0);
        painter.drawRoundedRect(QRectF(rect()), r, r);
        painter.setFont(iconFont(iconSize));
        painter.setPen(colors.palette.onPrimary);
        painter.drawText(rect(), Qt::AlignCenter, materialIcon(m_icon));
    }

private:
    QString m_icon;
};

StyledLabel::StyleOf descriptionStyle()
{
    return [](const KioskTheme &theme) {
        TextStyle style = TextStyle::roboto(15, 400, theme.palette.muted);
        style.lineHeight = 1.3;
        return style;
    };
}

} // namespace

// The fixed vertical policy makes a layout keep sizeHint's height while the tile widens with its
// column.
ProductTile::ProductTile(const QString &actionIcon, QWidget *parent) : TappableCard(&KioskPalette::surface, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_name = new StyledLabel(StyledLabel::role(&KioskTheme::headlineSmall, &KioskPalette::text), this);
    m_name->setObjectName(QStringLiteral("tileName"));
    m_name->setWordWrap(true);
    m_name->setMaximumLines(2);
    m_unit = new StyledLabel(StyledLabel::fixed(15, 400, &KioskPalette::muted), this);
    m_unit->setObjectName(QStringLiteral("tileUnit"));
    m_description = new StyledLabel(descriptionStyle(), this);
    m_description->setObjectName(QStringLiteral("tileDescription"));
    m_description->setWordWrap(true);
    m_description->setMaximumLines(2);
    m_price = new ShrinkToFitLabel(
        [](const KioskTheme &theme) {
            TextStyle style = TextStyle::roboto(26, 700, theme.palette.text);
            style.letterSpacing = -0.5;
            return style;
        },
        this);
    m_price->setObjectName(QStringLiteral("tilePrice"));
    m_action = new ActionSquare(actionIcon, this);
    m_action->setObjectName(QStringLiteral("tileAction"));
}

void ProductTile::setTexts(const QString &name, const QString &unit, const QString &description,
                           const QString &price)
{
    m_name->setText(name);
    m_unit->setText(unit);
    m_description->setText(description);
    m_price->setText(price);
    // The button's own text is the name alone, while the accessible name below adds the unit and
    // the price.
    setText(name);
    QStringList spoken{name};
    // Empty parts are skipped, so an empty unit gives "name, price" with no doubled comma.
    for (const QString &part : {unit, price})
        if (!part.isEmpty())
            spoken << part;
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    setAccessibleDescription(description);
    // Label heights depend on the texts, so new texts need a new placement even though the size is
    // unchanged.
    place();
}

QSize ProductTile::sizeHint() const
{
    return {360, 206};
}

QSize ProductTile::minimumSizeHint() const
{
    // Just the padding around the action square, 2 × 18 + 44 = 80 each way, which is room for the
    // price row alone.
    return {2 * padding + actionSide, 2 * padding + actionSide};
}

void ProductTile::resizeEvent(QResizeEvent *event)
{
    TappableCard::resizeEvent(event);
    place();
}

void ProductTile::changeEvent(QEvent *event)
{
    TappableCard::changeEvent(event);
    // Another theme may bring another font scale.
    if (event->type() == QEvent::StyleChange)
        place();
}

void ProductTile::place()
{
    const QRect inner = rect().adjusted(padding, padding, -padding, -padding);
    // Kept at 1 or more, so that on a tile narrower than its padding heightForWidth never gets
    // zero or a negative width.
    const int w = qMax(1, inner.width());

    // The price row first: it always shows, at the bottom.
    const int rowTop = inner.bottom() + 1 - actionSide;
    // QRect's right() is left + width - 1, hence the + 1. On a 360-wide tile inner spans 18 to
    // 341, so the square starts at 342 - 44 = 298.
    m_action->move(inner.right() + 1 - actionSide, rowTop);
    // On a 360-wide tile: 324 - 44 - 12 = 268 pixels for the price, which shrinks itself to that
    // width.
    const int priceWidth = qMax(0, w - actionSide - priceGap);
    const int priceHeight = m_price->sizeHint().height();
    // Centred on the square using the price's sizeHint height, which stays at its full size even
    // while the text is shrunk.
    m_price->setGeometry(inner.left(), rowTop + (actionSide - priceHeight) / 2, priceWidth, priceHeight);

    // The texts from the top, in what is left above the row.
    const int bottom = rowTop - priceGap;
    int y = inner.top();
    // fits() reads the running y. On a 206-tall tile, rowTop is 187 + 1 - 44 = 144 and bottom is
    // 132, which leaves 114 pixels for the texts from y = 18.
    const auto fits = [&](int height) { return y + height <= bottom; };

    // The name: two lines if there is room, else one, else none at all.
    m_name->setMaximumLines(2);
    int nameHeight = m_name->heightForWidth(w);
    // The limit was set back to two just above, since an earlier, shorter layout may have left it
    // at one.
    if (!fits(nameHeight)) {
        m_name->setMaximumLines(1);
        nameHeight = m_name->heightForWidth(w);
    }
    // An empty or unfitting name is hidden and takes no space, so the unit moves up to the top.
    const bool named = !m_name->text().isEmpty() && fits(nameHeight);
    m_name->setVisible(named);
    if (named) {
        m_name->setGeometry(inner.left(), y, w, nameHeight);
        y += nameHeight;
    }

    const int unitHeight = m_unit->sizeHint().height();
    // The gap is counted only when the unit shows, and it still applies when the name is hidden.
    const bool withUnit = !m_unit->text().isEmpty() && fits(nameGap + unitHeight);
    m_unit->setVisible(withUnit);
    if (withUnit) {
        y += nameGap;
        m_unit->setGeometry(inner.left(), y, w, unitHeight);
        y += unitHeight;
    }

    // As many description lines as fit, two at most.
    bool described = false;
    if (!m_description->text().isEmpty()) {
        // Two lines are tried, then one, stopping at the first that fits. y is not advanced
        // afterwards because nothing is placed below the description.
        for (int lines = 2; lines >= 1 && !described; --lines) {
            m_description->setMaximumLines(lines);
            const int height = m_description->heightForWidth(w);
            if (fits(descriptionGap + height)) {
                m_description->setGeometry(inner.left(), y + descriptionGap, w, height);
                described = true;
            }
        }
    }
    m_description->setVisible(described);
}
