#pragma once

#include <QWidget>

// Holds a page's body in the middle of the window: centred, no wider than the
// screen rules allow, with the page gutter on both sides. The margins follow
// the window's size as it changes.
class ContentColumn : public QWidget {
    Q_OBJECT

public:
    explicit ContentColumn(QWidget *body, QWidget *parent = nullptr);

    QWidget *body() const { return m_body; }

    // Wrapped texts give as their least height the height at their narrowest
    // (a word a line); a scroll area would take that as the page's height
    // and scroll over empty space. The height at the real width comes from
    // heightForWidth instead. Nor are the side margins part of the least
    // width: they follow the window, not the other way round.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fit();

    QWidget *m_body;
};
