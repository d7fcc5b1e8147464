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

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fit();

    QWidget *m_body;
};
