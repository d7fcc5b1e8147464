#pragma once

#include "state/kiosk_step.h"

#include <QColor>
#include <QWidget>

class ElidedLabel;
class KioskController;
class QPushButton;

// The bottom band of every sale and profile page: Back, Start over, the
// inactivity countdown in its last ten seconds, and a line with the demo
// notice, the support phone and Control's footer text.
class ScaffoldFooter : public QWidget {
    Q_OBJECT

public:
    // The warning amber of the countdown; the same in both palettes.
    static QColor countdownColor() { return QColor(0xD9, 0x77, 0x06); }
    static inline const QString infoSeparator = QStringLiteral("   ·   ");

    ScaffoldFooter(KioskController &controller, bool showBack, bool showStartOver, QWidget *parent = nullptr);

    // The countdown shows in the last ten seconds only, and never on the done
    // page, which shows its own.
    static bool countdownShown(int secondsLeft, KioskStep step);
    // What the information line says; empty when there is nothing to say.
    static QString infoLine(const KioskController &controller);

    QPushButton *backButton() const { return m_back; }
    QPushButton *startOverButton() const { return m_startOver; }
    ElidedLabel *countdown() const { return m_countdown; }
    ElidedLabel *info() const { return m_info; }

public Q_SLOTS:
    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitMargins();
    void syncBackIcon();

    KioskController &m_controller;
    QPushButton *m_back = nullptr;
    QPushButton *m_startOver = nullptr;
    ElidedLabel *m_countdown = nullptr;
    ElidedLabel *m_info = nullptr;
    QColor m_backIconColor;
};
