#pragma once

#include <QMargins>
#include <QWidget>

// What the frame's header and footer share: a band across the page whose
// margins follow the page's gutter, with a one-pixel line in the palette's
// border along its inner edge. It reads the controller again when it is
// shown (a page may be built before it joins the themed window) and draws
// again when a new theme arrives.
class ScaffoldBand : public QWidget {
    Q_OBJECT

public:
    static constexpr int line = 1;

    enum class Edge { top, bottom };

public Q_SLOTS:
    virtual void sync() = 0;

protected:
    // `edge`: where the line runs, the side that faces the page's body.
    ScaffoldBand(Edge edge, QWidget *parent);

    // The band's margins around its row at this gutter, the line included.
    virtual QMargins marginsFor(int gutter) const = 0;
    // A new theme or palette arrived.
    virtual void themeChanged() {}

    void fitMargins();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Edge m_edge;
};
