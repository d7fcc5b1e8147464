#pragma once

#include <QList>
#include <QWidget>

// A row of controls with status texts after them that never overlap.
//
// While everything fits on one line, the controls sit at the left and the
// status texts at the right, all centred on the line. On a narrower page the
// controls wrap onto as many lines as they need and the status texts go
// under them, left-aligned; a text still too wide is cut by its own label.
//
// A control whose horizontal size policy can expand (a card) takes the width
// it is given, up to its maximum width; any other control keeps its size
// hint, or its minimum size when that is larger.
class WrappingRow : public QWidget {
    Q_OBJECT

public:
    // `gap` between controls, `lineGap` between the lines of a wrapped row.
    WrappingRow(int gap, int lineGap, QWidget *parent = nullptr);

    // A control, after those already added. On a row already on screen it
    // shows at once, unless it was hidden on purpose.
    void addControl(QWidget *control);
    // Controls, after those already added, laid out once for them all: a row
    // on screen that grows by a batch at a time stays linear in its length.
    void addControls(const QList<QWidget *> &controls);
    // A status text, after those already added, `gapBefore` from the one
    // before it on the same line.
    void addStatus(QWidget *status, int gapBefore = 0);

    // Each line of controls in the middle instead of at the left (for a row
    // without status texts).
    void setCentered(bool centered);

    // Whether the row is laid out on more than one line at its width.
    bool isWrapped() const { return m_wrapped; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Item {
        QWidget *widget;
        int gapBefore;
    };
    struct Placed {
        QWidget *widget;
        QRect geometry;
    };
    // Where every child goes at `width`, and the height that takes.
    QList<Placed> arrange(int width, int *height, bool *wrapped) const;
    void apply();
    void applyIfShown();

    int m_gap;
    int m_lineGap;
    QList<Item> m_controls;
    QList<Item> m_statuses;
    bool m_wrapped = false;
    bool m_centered = false;
};
