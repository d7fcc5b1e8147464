#pragma once

#include "theme/kiosk_palette.h"

#include <QFont>
#include <QLabel>

#include <functional>

// A one-line label that cuts its text with an ellipsis instead of growing.
// Its font and colour are its own: the colour is taken from the installed
// palette at paint time, so a new theme shows without the owner doing
// anything, and a window style sheet cannot change the size a page asked for.
// text() stays the full text, which is also what screen readers hear.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    using ColorOf = std::function<QColor(const KioskPalette &)>;

    ElidedLabel(ColorOf color, const QFont &font, QWidget *parent = nullptr);

    QFont textFont() const { return m_font; }
    void setTextFont(const QFont &font);
    // The colour the text is drawn in now.
    QColor textColor() const;
    // The text as drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ColorOf m_color;
    QFont m_font;
};
