#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

// An on/off switch: a rounded track with a round knob, the track in
// `primary` with an `onPrimary` knob while on, otherwise `surfaceHigh` with a
// `border` outline and a `muted` knob. The knob glides over 150 ms.
//
// Being on is the page's business: a tap only emits clicked(), and the page
// answers with setOn(), as with ChoiceChip.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int trackWidth = 56;
    static constexpr int trackHeight = 32;
    static constexpr int slideMs = 150;

    explicit ToggleSwitch(QWidget *parent = nullptr);

    bool isOn() const { return m_on; }
    // Without `animate` the new look shows at once (a page being built).
    void setOn(bool on, bool animate = true);

    // Where the knob is now: 0 off .. 1 on.
    qreal position() const { return m_position; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}

private:
    bool m_on = false;
    qreal m_position = 0;
    QVariantAnimation m_slide;
};
