#pragma once

#include <QFrame>

class KioskController;
class QLabel;
class QWidget;
class StyledLabel;

// Takes the place of Start and My profile while the kiosk cannot sell:
// a progress ring and "…" while booting, otherwise "Out of service" and why.
class OutOfServiceCard : public QFrame {
    Q_OBJECT

public:
    OutOfServiceCard(KioskController &controller, bool onMedia, QWidget *parent = nullptr);

    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KioskController &m_controller;
    bool m_onMedia;
    QWidget *m_busy = nullptr;
    QLabel *m_icon = nullptr;
    StyledLabel *m_title = nullptr;
    StyledLabel *m_sub = nullptr;
    StyledLabel *m_message = nullptr;
};
