#pragma once

#include "ui/screens/sale/payment_view.h"
#include "core/time/scheduler.h"

#include <QDateTime>
#include <QRegion>
#include <QWidget>

class GlyphDisc;

// The picture above the payment page's title: a tinted disc with the icon of
// the view's kind and, while the customer waits (a card to present, the bank
// at work), a ring that grows from 70 % to 100 % of the square and fades out,
// once every 1600 ms.
//
// The ring runs on the controller's scheduler, so tests step it in virtual
// time. It ticks only while it is shown and its kind has a ring, and repaints
// only its own square.
class PaymentIllustration : public QWidget {
    Q_OBJECT

public:
    static constexpr qint64 cycleMs = 1600;
    // 12.5 frames a second: the ring's edge moves under a pixel and a half
    // a frame and fades by a twentieth, which reads as smooth for so slow a
    // pulse; most of a frame's cost is the event loop waking up, so the
    // rate is what keeps the ring near 1 % of a core.
    static constexpr qint64 frameMs = 80;
    static constexpr qreal ringWidth = 3;

    // `size`: the edge of the square.
    PaymentIllustration(Scheduler &scheduler, int size, QWidget *parent = nullptr);

    PaymentKind kind() const { return m_kind; }
    void setKind(PaymentKind kind);

    GlyphDisc *disc() const { return m_disc; }

    // The ring's place in its cycle now, 0 at its start, below 1.
    qreal ringValue() const;
    bool ringShown() const;
    // Outer diameter and opacity of the ring now.
    qreal ringDiameter() const { return diameterAt(ringValue()); }
    qreal ringOpacity() const { return 1 - ringValue(); }
    bool ticking() const { return m_frames.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void syncTicking();
    void nextFrame();
    qreal diameterAt(qreal value) const { return m_size * (0.7 + 0.3 * value); }
    // The band a ring of this outer diameter covers, its antialiased edge
    // included: only this is drawn again from frame to frame.
    QRegion ringRegion(qreal diameter) const;

    Scheduler &m_scheduler;
    int m_size;
    PaymentKind m_kind = PaymentKind::wait;
    GlyphDisc *m_disc = nullptr;
    // The animation belongs to the page: it started with it and keeps its
    // rhythm across changes of kind.
    QDateTime m_start;
    TimerHandle m_frames;
    // The ring's value at the last frame, which is what is drawn: the clock
    // is read once a frame.
    qreal m_frameValue = 0;
    qreal m_shownDiameter = 0;
};
