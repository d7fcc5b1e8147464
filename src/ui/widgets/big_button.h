#pragma once

#include "core/theme/kiosk_theme.h"

#include <QPushButton>

#include <optional>

// The large touch button for a page's main action: the theme's filled button,
// or its outlined one for a secondary action. An optional icon sits before
// the label, which is cut with an ellipsis when the button is too narrow.
// Like any button it is pressed through clicked() and disabled with
// setEnabled(false).
//
// It draws and sizes itself from the installed theme rather than through
// the style sheet: a sheet's minimum would override setMinimumSize, and Qt
// draws a 1.5-pixel outline two pixels wide.
class BigButton : public QPushButton {
    Q_OBJECT

public:
    static constexpr int iconSize = 26;
    static constexpr int iconGap = 12;
    static constexpr int minimumWidth = 64;
    static constexpr int minimumHeight = 68;
    static constexpr int padY = 18;
    static constexpr qreal outlineWidth = 1.5;

    // Colours and label of its own instead of the theme's, for a button on
    // a photo or video (the attract screen).
    struct Look {
        std::optional<QColor> fill;
        std::optional<QColor> text;
        std::optional<QColor> outline;
        // Size and weight of the label; the colour comes from `text` or the theme.
        std::optional<TextStyle> label;
    };

    explicit BigButton(const QString &label, QWidget *parent = nullptr);

    QString label() const { return text(); }
    void setLabel(const QString &label);

    // A Material Icons glyph by name ("arrow_forward"); empty for none.
    QString iconName() const { return m_iconName; }
    void setIconName(const QString &name);

    bool isOutlined() const { return m_outlined; }
    void setOutlined(bool outlined);

    // Takes the full width available instead of its natural width.
    bool expands() const { return m_expand; }
    void setExpand(bool expand);

    void setLook(const Look &look);

    // What it draws with now, under the installed theme and its state.
    TextStyle labelStyle() const;
    QColor labelColor() const;
    QColor fillColor() const;
    QColor outlineColor() const;
    int padX() const { return m_outlined ? 24 : 28; }

    // The label as drawn at the current width.
    QString shownLabel() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QSize contentSize(const QString &label) const;
    QSize withPadding(QSize content) const;
    QRect contentRect() const;

    QString m_iconName;
    bool m_outlined = false;
    bool m_expand = false;
    Look m_look;
};
