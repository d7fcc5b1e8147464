/*
 * Lays out one summary row from left to right: an icon, a column with the title and an optional
 * subtitle, then a trailing part chosen by the row's Trailing kind. Amount and discount rows get a
 * right-aligned amount that shrinks to fit, in the text or success colour. A photo row gets a
 * thumbnail only when its picture decodes. A discount row also gets a close button whose click is
 * sent on as removeRequested.
 */
#include "ui/screens/sale/order_row.h"

#include "ui/theming/styled_label.h"
#include "ui/widgets/glyph_button.h"
#include "ui/widgets/glyph_label.h"
#include "ui/widgets/photo_thumbnail.h"
#include "ui/widgets/shrink_to_fit_label.h"

#include <QBoxLayout>

OrderRow::OrderRow(const SummaryRow &row, QWidget *parent) : QWidget(parent), m_row(row)
{
    // OrderCard::row finds rows by this name, so it must be the SummaryRow's name.
    setObjectName(row.name);
    setAccessibleName(row.title);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(padX, padY, padX, padY);
    line->setSpacing(0);

    auto *icon = new GlyphLabel(row.icon, iconSize, &KioskPalette::primary, this);
    icon->setObjectName(QStringLiteral("rowIcon"));
    line->addWidget(icon, 0, Qt::AlignVCenter);
    line->addSpacing(iconGap);

    // The texts give way to what stands at the right: a name may be cut, an
    // amount never.
    auto *texts = new QWidget(this);
    texts->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_title = new StyledLabel(row.title, StyledLabel::role(&KioskTheme::titleLarge), texts);
    m_title->setObjectName(QStringLiteral("rowTitle"));
    column->addWidget(m_title);
    m_subtitle = new StyledLabel(row.subtitle, StyledLabel::fixed(15, 400, &KioskPalette::muted), texts);
    m_subtitle->setObjectName(QStringLiteral("rowSubtitle"));
    // A hidden subtitle takes no space, so the title stands alone in the column.
    m_subtitle->setVisible(!row.subtitle.isEmpty());
    column->addWidget(m_subtitle);
    line->addWidget(texts, 1, Qt::AlignVCenter);

    switch (row.trailing) {
    case SummaryRow::Trailing::amount:
        m_amount = new ShrinkToFitLabel(StyledLabel::fixed(20, 600, &KioskPalette::text), this);
        break;
    case SummaryRow::Trailing::discount:
        m_amount = new ShrinkToFitLabel(StyledLabel::fixed(20, 600, &KioskPalette::successText), this);
        break;
    case SummaryRow::Trailing::photo:
        // A photo row without a photo gets nothing at its right.
        if (row.photo) {
            m_photo = new PhotoThumbnail(photoSide, photoRadius, this);
            m_photo->setObjectName(QStringLiteral("rowPhoto"));
            // A picture that does not decode is left out rather than shown as a hole.
            if (!m_photo->setBase64Picture(*row.photo)) {
                // Deleting the child also removes it from this widget, and the null pointer keeps
                // it out of the layout below.
                delete m_photo;
                m_photo = nullptr;
            }
        }
        break;
    }
    // Only amount and discount rows set m_amount. A photo row leaves it null.
    if (m_amount) {
        m_amount->setObjectName(QStringLiteral("rowAmount"));
        m_amount->setText(row.amount);
        m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addSpacing(16);
        line->addWidget(m_amount, 0, Qt::AlignVCenter);
    }
    if (m_photo) {
        line->addSpacing(16);
        line->addWidget(m_photo, 0, Qt::AlignVCenter);
    }
    // The close button comes after the amount, 8 px from it, so a discount row reads amount, then
    // remove.
    if (row.trailing == SummaryRow::Trailing::discount) {
        line->addSpacing(8);
        m_remove = new GlyphButton(QStringLiteral("close"), 24, &KioskPalette::muted, this);
        m_remove->setObjectName(QStringLiteral("summaryRemoveCode"));
        m_remove->setToolTip(row.removeLabel);
        m_remove->setAccessibleName(row.removeLabel);
        connect(m_remove, &QAbstractButton::clicked, this, &OrderRow::removeRequested);
        line->addWidget(m_remove, 0, Qt::AlignVCenter);
    }
}
