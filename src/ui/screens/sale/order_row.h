#pragma once

#include "ui/screens/sale/summary_rows.h"

#include <QWidget>

class GlyphButton;
class PhotoThumbnail;
class ShrinkToFitLabel;
class StyledLabel;

// One row of the summary's order card: an icon, a title with an optional
// line below it, and at the right the amount, the member's photo or the
// discount with its remove button. It shows one SummaryRow as it was made;
// the card makes a new row when what a row shows changes.
class OrderRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int iconSize = 28;
    static constexpr int iconGap = 16;
    static constexpr int padX = 22;
    static constexpr int padY = 18;
    static constexpr int photoSide = 56;
    static constexpr qreal photoRadius = 10;

    explicit OrderRow(const SummaryRow &row, QWidget *parent = nullptr);

    const SummaryRow &row() const { return m_row; }
    StyledLabel *title() const { return m_title; }
    StyledLabel *subtitle() const { return m_subtitle; }
    // Null where the row has none.
    ShrinkToFitLabel *amount() const { return m_amount; }
    PhotoThumbnail *photo() const { return m_photo; }
    GlyphButton *removeButton() const { return m_remove; }

Q_SIGNALS:
    void removeRequested();

private:
    SummaryRow m_row;
    StyledLabel *m_title = nullptr;
    StyledLabel *m_subtitle = nullptr;
    ShrinkToFitLabel *m_amount = nullptr;
    PhotoThumbnail *m_photo = nullptr;
    GlyphButton *m_remove = nullptr;
};
