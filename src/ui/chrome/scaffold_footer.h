#pragma once

#include "core/state/kiosk_step.h"

#include "ui/chrome/scaffold_band.h"

#include <QColor>

class StyledLabel;
class KioskController;
class QPushButton;

// The bottom band of every sale and profile page: Back, Start over, the
// inactivity countdown in its last ten seconds, and a line with the demo
// notice, the support phone and Control's footer text.
class ScaffoldFooter : public ScaffoldBand {
    Q_OBJECT

public:
    static inline const QString infoSeparator = QStringLiteral("   ·   ");

    struct Options {
        bool showBack = true;
        bool showStartOver = true;
    };

    ScaffoldFooter(KioskController &controller, Options options, QWidget *parent = nullptr);

    // The countdown shows in the last ten seconds only, and never on the done
    // page, which shows its own.
    static bool countdownShown(int secondsLeft, KioskStep step);
    // What the information line says; empty when there is nothing to say.
    static QString infoLine(const KioskController &controller);

    QPushButton *backButton() const { return m_back; }
    QPushButton *startOverButton() const { return m_startOver; }
    StyledLabel *countdown() const { return m_countdown; }
    StyledLabel *info() const { return m_info; }

public Q_SLOTS:
    void sync() override;

protected:
    QMargins marginsFor(int gutter) const override;
    void themeChanged() override;

private:
    void syncBackIcon();

    KioskController &m_controller;
    QPushButton *m_back = nullptr;
    QPushButton *m_startOver = nullptr;
    StyledLabel *m_countdown = nullptr;
    StyledLabel *m_info = nullptr;
    QColor m_backIconColor;
};
