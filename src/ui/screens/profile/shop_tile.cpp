/*
 * A tappable card with a title of up to two lines, an optional subtitle under it and an icon on
 * the right. Its accessible name joins the title and subtitle with a comma when there is a
 * subtitle.
 */
#include "ui/screens/profile/shop_tile.h"

#include "ui/theming/styled_label.h"
#include "ui/widgets/glyph_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ShopTile::ShopTile(const QString &title, const QString &subtitle, const QString &icon, QWidget *parent)
    : TappableCard(&KioskPalette::surface, parent)
{
    setObjectName(QStringLiteral("profileShopTile"));
    setAccessibleName(subtitle.isEmpty() ? title : title + QStringLiteral(", ") + subtitle);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 12, 18, 12);
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new StyledLabel(title, StyledLabel::fixed(17, 600, &KioskPalette::text), this);
    m_title->setObjectName(QStringLiteral("profileShopTileTitle"));
    m_title->setWordWrap(true);
    m_title->setMaximumLines(2);
    // Stretches above and below keep a one-line title centred vertically in a tile that the grid
    // has made taller.
    texts->addStretch(1);
    texts->addWidget(m_title);
    // An empty subtitle adds no label at all, as happens with the gift card tile.
    if (!subtitle.isEmpty()) {
        auto *sub = new StyledLabel(subtitle, StyledLabel::fixed(16, 400, &KioskPalette::muted), this);
        sub->setObjectName(QStringLiteral("profileShopTileSubtitle"));
        texts->addWidget(sub);
    }
    texts->addStretch(1);
    row->addLayout(texts, 1);
    row->addWidget(new GlyphLabel(icon, 28, &KioskPalette::primary, this), 0, Qt::AlignVCenter);
}
