#pragma once

#include "ui/theming/styled_label.h"

// One line of text that gets smaller instead of being cut when the width
// runs short (prices: a cut amount would be a wrong amount). Font size and
// letter spacing shrink together, in whole pixels, until the text fits; the
// label keeps the height of its full size, so rows do not jump as it shrinks.
class ShrinkToFitLabel : public StyledLabel {
    Q_OBJECT

public:
    explicit ShrinkToFitLabel(StyleOf style, QWidget *parent = nullptr);

    // The style the text has when it fits, and the one it is drawn with now.
    TextStyle fullStyle() const;
    TextStyle fittedStyle() const { return textStyle(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    TextStyle fit(const TextStyle &full) const;

    StyleOf m_full;
    // The last fit, kept because the style is asked for many times a paint.
    mutable struct {
        QString text;
        int width = -1;
        TextStyle full;
        TextStyle fitted;
    } m_fitted;
};
