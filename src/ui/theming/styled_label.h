#pragma once

#include "core/theme/kiosk_theme.h"

#include <QLabel>

#include <functional>
#include <memory>

// The one way pages show text. Font, weight, letter spacing, colour and line
// height come from a TextStyle that the label looks up in the installed
// theme whenever it lays out or paints, so a new theme, palette or font
// scale shows without the page doing anything.
//
// By default the text is one line, cut with an ellipsis when it does not fit;
// with setWordWrap(true) it wraps, and every line takes exactly the style's
// line height (half the spare height above the letters, half below, as in
// CSS). text() stays the whole text, which is also what screen readers hear.
class StyledLabel : public QLabel {
    Q_OBJECT

public:
    using StyleOf = std::function<TextStyle(const KioskTheme &)>;

    explicit StyledLabel(StyleOf style, QWidget *parent = nullptr);
    StyledLabel(const QString &text, StyleOf style, QWidget *parent = nullptr);
    ~StyledLabel() override;

    void setTextStyle(StyleOf style);

    // With word wrap: at most this many lines, the last one cut with an
    // ellipsis; 0 (the default) for no limit. A limited label may shrink to
    // any width, like a one-line label, since the ellipsis takes over.
    void setMaximumLines(int lines);
    int maximumLines() const { return m_maximumLines; }
    // Lines the text takes at this width, the limit included.
    int lineCountForWidth(int width) const;
    // The style in force under the installed theme.
    TextStyle textStyle() const;
    QColor textColor() const { return textStyle().color; }
    QFont textFont() const { return textStyle().font(); }
    // The distance from one line to the next, in logical pixels.
    qreal linePitch() const;
    // The text as one line drawn at the current width (with the ellipsis
    // when cut); for wrapped text, the text itself, or with a line limit
    // the lines drawn, the last one cut.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // Styles for the common cases.
    // A role of the type scale, as the theme built it (font scale applied).
    static StyleOf role(TextStyle KioskTheme::*role);
    // A role in a palette colour that follows the theme.
    static StyleOf role(TextStyle KioskTheme::*role, QColor KioskPalette::*color);
    // A size the page gives exactly (no font scale), in a palette colour.
    static StyleOf fixed(qreal pixelSize, int weight, QColor KioskPalette::*color);
    // A size the page gives exactly, in a colour of its own.
    static StyleOf fixed(qreal pixelSize, int weight, const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Lines;
    struct Measures;
    // What the text measures under the style in force, taken afresh when the
    // text, the style or the wrapping changed since the last time.
    Measures &measures() const;
    // The lines at this inner width, laid out once for the few widths asked last.
    const Lines &linesAt(qreal width) const;
    static Lines layoutLines(const Measures &measures, qreal width);

    StyleOf m_style;
    int m_maximumLines = 0;
    mutable std::unique_ptr<Measures> m_measures;
};
