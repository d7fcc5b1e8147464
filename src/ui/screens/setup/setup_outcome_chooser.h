#pragma once

#include <QList>
#include <QWidget>

class ChoiceChip;
class KioskConnection;

// How the next simulated payment ends, for staff showing the kiosk: one
// chip per outcome of the running demo or preview service. A tap sets the
// running client's next outcome at once; nothing needs saving.
class SetupOutcomeChooser : public QWidget {
    Q_OBJECT

public:
    SetupOutcomeChooser(KioskConnection &connection, QWidget *parent = nullptr);

    QList<ChoiceChip *> chips() const { return m_chips; }

    // Marks the chip of the running client's next outcome.
    void sync();

private:
    KioskConnection &m_connection;
    QList<ChoiceChip *> m_chips;
};
