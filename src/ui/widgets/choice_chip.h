#pragma once

#include <QAbstractButton>
#include <QMargins>
#include <QVariantAnimation>

class StyledLabel;

// One choice among several shown side by side (a tab, an amount): filled in
// `primary` with `onPrimary` text while chosen, otherwise `surface` with a
// `border` outline and `text` text; corners of the theme's radius. Fill,
// outline and text glide over 200 ms when the choice changes.
//
// Being chosen is the page's business: a tap only emits clicked(), and the
// page answers with setChosen().
class ChoiceChip : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int fadeMs = 200;

    // The label's size and weight in pixels (no font scale);
    // `chosenOutline` is the outline's width while chosen (1 otherwise).
    ChoiceChip(const QString &label, qreal pixelSize, int weight, qreal chosenOutline = 1,
               QWidget *parent = nullptr);

    QString label() const { return text(); }
    void setLabel(const QString &label);

    bool isChosen() const { return m_chosen; }
    // Without `animate` the new look shows at once (a page being built).
    void setChosen(bool chosen, bool animate = true);

    // Space between the outline and the label.
    void setPadding(const QMargins &padding);

    // What it draws with now, under the installed theme.
    QColor fillColor() const;
    QColor outlineColor() const;
    QColor labelColor() const;
    StyledLabel *labelWidget() const { return m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void nextCheckState() override {}

private:
    qreal m_chosenOutline;
    bool m_chosen = false;
    qreal m_fill = 0; // 0: plain, 1: chosen
    QMargins m_padding{20, 12, 20, 12};
    StyledLabel *m_label;
    QVariantAnimation m_fade;
};
