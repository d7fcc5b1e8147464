#pragma once

#include <QAbstractButton>

class KioskController;

// The light/dark switch in the page header and on the attract screen: a sun
// on a dark page, a moon on a light one. A tap forces the other brightness.
class ThemeSwitch : public QAbstractButton {
    Q_OBJECT

public:
    // `onDark`: drawn on a dark or photo background, which turns it white.
    ThemeSwitch(KioskController &controller, bool onDark, QWidget *parent = nullptr);

    // The page is dark now, by the installed palette.
    bool dark() const;

    QSize sizeHint() const override;

public Q_SLOTS:
    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void toggle();

    KioskController &m_controller;
    const bool m_onDark;
    bool m_shownDark = false;
};
