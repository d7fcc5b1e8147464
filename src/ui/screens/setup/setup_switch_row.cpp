/*
 * Builds a tappable row with a title, an optional subtitle and a toggle switch. A click on the
 * switch and a tap anywhere on the row both emit toggled() with the opposite of the current state,
 * and the change itself is left to setOn().
 */
#include "ui/screens/setup/setup_switch_row.h"

#include "ui/theming/styled_label.h"
#include "ui/widgets/toggle_switch.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

SetupSwitchRow::SetupSwitchRow(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(16);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_title = new StyledLabel(StyledLabel::fixed(18, 400, &KioskPalette::text), this);
    m_title->setWordWrap(true);
    m_subtitle = new StyledLabel(StyledLabel::fixed(14, 400, &KioskPalette::muted), this);
    m_subtitle->setWordWrap(true);
    // Stays hidden until setSubtitle() gives it non-empty text.
    m_subtitle->hide();
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_switch = new ToggleSwitch(this);
    connect(m_switch, &QAbstractButton::clicked, this, [this] { Q_EMIT toggled(!isOn()); });
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
}

void SetupSwitchRow::setTitle(const QString &title)
{
    m_title->setText(title);
    m_switch->setAccessibleName(title);
    setAccessibleName(title);
}

void SetupSwitchRow::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void SetupSwitchRow::setOn(bool on)
{
    m_switch->setOn(on);
}

bool SetupSwitchRow::isOn() const
{
    return m_switch->isOn();
}

void SetupSwitchRow::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press stops it from passing to the parent, so the release comes back to this
    // row.
    event->accept();
}

void SetupSwitchRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The texts are part of the target: a finger on "Demo mode" means the switch.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT toggled(!isOn());
}
