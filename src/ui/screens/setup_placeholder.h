#pragma once

#include <QWidget>

class KioskController;

// Where the staff setup screen goes; until it is built this page names
// itself, shows the first-run introduction, and closes when opened by staff.
class SetupPlaceholder : public QWidget {
    Q_OBJECT

public:
    SetupPlaceholder(KioskController &controller, bool firstRun, QWidget *parent = nullptr);

Q_SIGNALS:
    void closed();
};
