#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// A dialog over the whole window that only its own controls close: a dimmed
// ground that takes every touch outside the card, and the card in the middle,
// 24 pixels clear of the window's edges at least, its content 28 pixels in.
// When it goes, the page's hardware input has the keyboard focus again.
class ModalOverlay : public QWidget {
    Q_OBJECT

public:
    // Covers `window` (the top-level widget of whatever is passed) and follows
    // its size.
    explicit ModalOverlay(QWidget *window);

    QWidget *card() const { return m_card; }
    // The card's column, for the dialog's content.
    QVBoxLayout *content() const { return m_content; }
    // The most room the card's content can have in the window as it is now.
    QSize room() const;

    static constexpr int edge = 24;
    static constexpr int padding = 28;

Q_SIGNALS:
    // The window changed size; content that depends on it lays itself out again.
    void roomChanged();
    // A press beside the card. Most dialogs ignore it; one that may be
    // dismissed that way closes itself.
    void outsidePressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // What held the keyboard focus when the dialog opened.
    QPointer<QWidget> m_returnFocus;
    QWidget *m_card = nullptr;
    QVBoxLayout *m_content = nullptr;
};
