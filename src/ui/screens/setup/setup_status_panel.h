#pragma once

#include "ui/widgets/surface_card.h"

#include <QList>
#include <QPair>
#include <QString>

class KioskController;
class StyledLabel;

// What the kiosk sees right now, for staff: service state, Control,
// terminal, printer, catalogue and design, one row each. The words are
// the engineers' own and stay English in every language.
class SetupStatusPanel : public SurfaceCard {
    Q_OBJECT

public:
    static constexpr int labelWidth = 120;

    explicit SetupStatusPanel(KioskController &controller, QWidget *parent = nullptr);

    // Label and value of every row, as the controller stands now.
    static QList<QPair<QString, QString>> rows(const KioskController &controller);

    // The values as shown, in row order.
    QStringList values() const;

public Q_SLOTS:
    void sync();

private:
    KioskController &m_controller;
    QList<StyledLabel *> m_values;
};
