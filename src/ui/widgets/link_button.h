#pragma once

#include "core/theme/kiosk_palette.h"

#include <QAbstractButton>

class GlyphLabel;
class StyledLabel;

// A quiet action that reads like a link: a glyph and a short text in one
// palette colour, with the theme's text-button padding and a faint wash
// while the finger is on it. The text is one line, cut with an ellipsis
// when the page is too narrow. Like any button it is pressed through
// clicked().
class LinkButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int padX = 12;
    static constexpr int padY = 8;
    static constexpr int iconGap = 8;
    static constexpr int minimumTouch = 48;

    LinkButton(const QString &iconName, qreal pixelSize, int weight, QColor KioskPalette::*color,
               QWidget *parent = nullptr);

    QString label() const;
    void setLabel(const QString &label);
    StyledLabel *labelWidget() const { return m_label; }
    GlyphLabel *glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    GlyphLabel *m_glyph = nullptr;
    StyledLabel *m_label = nullptr;
    QColor KioskPalette::*m_color;
};
