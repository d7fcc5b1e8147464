#pragma once

#include <QPushButton>

// The large touch button for a page's main action: the theme's filled button,
// or its outlined one for a secondary action. An optional icon sits before
// the label, which is cut with an ellipsis when the button is too narrow.
// Like any button it is pressed through clicked() and disabled with
// setEnabled(false).
class BigButton : public QPushButton {
    Q_OBJECT

public:
    static constexpr int iconSize = 26;
    static constexpr int iconGap = 12;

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

    // The label as drawn at the current width.
    QString shownLabel() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize contentSize(const QString &label) const;
    QRect contentRect() const;
    void applyKind();

    QString m_iconName;
    bool m_outlined = false;
    bool m_expand = false;
};
