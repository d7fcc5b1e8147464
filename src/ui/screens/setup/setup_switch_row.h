#pragma once

#include <QWidget>

class StyledLabel;
class ToggleSwitch;

// A setting that is on or off: its title (and a line of explanation under
// it, when there is one) at the left and the switch at the right. A tap
// anywhere on the row asks for the other state through toggled(); the page
// decides and answers with setOn().
class SetupSwitchRow : public QWidget {
    Q_OBJECT

public:
    explicit SetupSwitchRow(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // Empty for none.
    void setSubtitle(const QString &subtitle);
    void setOn(bool on);
    bool isOn() const;
    ToggleSwitch *toggle() const { return m_switch; }

Q_SIGNALS:
    void toggled(bool wanted);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    StyledLabel *m_title;
    StyledLabel *m_subtitle;
    ToggleSwitch *m_switch;
};
