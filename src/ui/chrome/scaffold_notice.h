#pragma once

#include <QColor>
#include <QWidget>

class KioskController;
class StyledLabel;

// The line under the header that tells the customer the kiosk has lost
// Control for a moment and is reconnecting, while the sale waits with
// everything chosen so far. It shows whenever the controller says so, on
// every page of the frame, and takes no room otherwise.
class ScaffoldNotice : public QWidget {
    Q_OBJECT

public:
    static constexpr int iconSize = 20;

    explicit ScaffoldNotice(KioskController &controller, QWidget *parent = nullptr);

    StyledLabel *text() const { return m_text; }
    // The band's fill under the installed theme: the page background with
    // a touch of the warning amber.
    QColor fillColor() const;

public Q_SLOTS:
    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    KioskController &m_controller;
    StyledLabel *m_text = nullptr;
};
