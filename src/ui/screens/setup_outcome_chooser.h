#pragma once

#include <QList>
#include <QWidget>

#include <memory>

class ChoiceChip;
class DemoControlClient;

// How the next simulated payment ends, for staff showing the kiosk: one
// chip per outcome of the running demo or preview client. A tap sets the
// client's next outcome at once; nothing needs saving.
class SetupOutcomeChooser : public QWidget {
    Q_OBJECT

public:
    SetupOutcomeChooser(std::shared_ptr<DemoControlClient> client, QWidget *parent = nullptr);

    const std::shared_ptr<DemoControlClient> &client() const { return m_client; }
    QList<ChoiceChip *> chips() const { return m_chips; }

    // Marks the chip of the client's next outcome.
    void sync();

private:
    std::shared_ptr<DemoControlClient> m_client;
    QList<ChoiceChip *> m_chips;
};
