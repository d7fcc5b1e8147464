/*
 * Lays out a caption beside wrapping chips, one per outcome in DemoOutcome::all. A tap stores that
 * outcome as the connection's next payment outcome. sync then marks whichever chip's label equals
 * what the connection holds, so the marks follow the connection rather than the tap alone.
 */
#include "ui/screens/setup/setup_outcome_chooser.h"

#include "core/api/demo_payment.h"
#include "core/state/kiosk_connection.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/choice_chip.h"
#include "ui/widgets/wrapping_row.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SetupOutcomeChooser::SetupOutcomeChooser(KioskConnection &connection, QWidget *parent)
    : QWidget(parent), m_connection(connection)
{
    setObjectName(QStringLiteral("setupOutcomes"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *caption = new StyledLabel(QStringLiteral("Next payment:"), StyledLabel::fixed(14, 500, &KioskPalette::muted),
                                    this);
    // Held at its natural width, so the chips wrap when the row narrows and the caption never
    // squeezes.
    caption->setMinimumWidth(caption->sizeHint().width());
    // Level with the middle of the first line of chips.
    auto *captionColumn = new QVBoxLayout;
    captionColumn->setContentsMargins(0, 8, 0, 0);
    captionColumn->addWidget(caption);
    captionColumn->addStretch(1);
    row->addLayout(captionColumn);
    // The chips sit 8 pixels apart and wrap onto further lines when narrow.
    auto *chips = new WrappingRow(8, 8, this);
    for (const QString &outcome : DemoOutcome::all()) {
        auto *chip = new ChoiceChip(outcome, 14, 500, 1, chips);
        chip->setObjectName(QStringLiteral("setupOutcome_") + outcome);
        // Tall enough for a finger (48 pixels), though staff use them.
        chip->setPadding(QMargins(14, 15, 14, 15));
        // The outcome string is captured by value. sync runs after the set, so the mark shows what
        // the connection accepted.
        connect(chip, &QAbstractButton::clicked, this, [this, outcome] {
            m_connection.setNextPaymentOutcome(outcome);
            sync();
        });
        chips->addControl(chip);
        m_chips << chip;
    }
    row->addWidget(chips, 1);
    sync();
}

void SetupOutcomeChooser::sync()
{
    for (ChoiceChip *chip : m_chips)
        chip->setChosen(chip->label() == m_connection.nextPaymentOutcome());
}
