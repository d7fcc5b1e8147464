/*
 * Shows a card saying the kiosk is out of service, in one of two looks chosen at construction. On
 * media it is a translucent black card with white text; otherwise it uses the palette's surface
 * and text colours. While the service is booting, a progress ring and an ellipsis title replace
 * the icon and subtitle. The message line shows only when the controller has a service message.
 * sync() re-reads all of this from the controller and the palette each time it runs.
 */
#include "out_of_service_card.h"

#include "state/kiosk_controller.h"
#include "theming/kiosk_colors.h"
#include "widgets/progress_ring.h"
#include "theming/theme_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The icon's colour is fixed and the same in both looks.
const QColor amber(0xD9, 0x77, 0x06);

QFont sized(int pixels, int weight)
{
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// Qt style sheets take the alpha as a fraction from 0 to 1 here, which alphaF gives.
QString colourCss(const QColor &c)
{
    return QStringLiteral("color: rgba(%1,%2,%3,%4);").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

} // namespace

OutOfServiceCard::OutOfServiceCard(KioskController &controller, bool onMedia, QWidget *parent)
    : QFrame(parent), m_controller(controller), m_onMedia(onMedia)
{
    setObjectName(QStringLiteral("outOfService"));
    setMaximumWidth(560);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(16);
    // The ring and the icon share the top-left slot; sync shows exactly one of them.
    m_busy = new ProgressRing(24, 2.5, this);
    m_busy->setObjectName(QStringLiteral("outOfServiceBusy"));
    m_icon = new QLabel(materialIcon("do_not_disturb_on"), this);
    m_icon->setObjectName(QStringLiteral("outOfServiceIcon"));
    m_icon->setFont(iconFont(30));
    m_icon->setStyleSheet(colourCss(amber));
    row->addWidget(m_busy, 0, Qt::AlignTop);
    row->addWidget(m_icon, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("outOfServiceTitle"));
    m_title->setFont(sized(20, 600));
    m_sub = new QLabel(this);
    m_sub->setObjectName(QStringLiteral("outOfServiceSub"));
    m_sub->setFont(sized(15, 400));
    m_sub->setWordWrap(true);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("outOfServiceMessage"));
    m_message->setFont(sized(13, 400));
    m_message->setWordWrap(true);
    column->addWidget(m_title);
    column->addWidget(m_sub);
    column->addWidget(m_message);
    row->addLayout(column, 1);
    sync();
}

void OutOfServiceCard::sync()
{
    const KioskPalette palette = KioskColors::of(this).palette;
    const bool booting = m_controller.serviceState() == ServiceState::booting;
    const Strings t = m_controller.t();
    const QColor white(Qt::white);
    auto faded = [](QColor c, qreal alpha) {
        c.setAlphaF(alpha);
        return c;
    };

    m_busy->setVisible(booting);
    m_icon->setVisible(!booting);
    // While booting, the title is only an ellipsis, and the subtitle is hidden.
    m_title->setText(booting ? QStringLiteral("…") : t.get(QStringLiteral("out_of_service")));
    m_title->setStyleSheet(colourCss(m_onMedia ? white : palette.text));
    m_sub->setVisible(!booting);
    m_sub->setText(t.get(QStringLiteral("out_of_service_sub")));
    m_sub->setStyleSheet(colourCss(m_onMedia ? faded(white, 0.7) : palette.muted));
    // An empty service message hides its line, so no blank gap is left.
    m_message->setVisible(!m_controller.serviceMessage().isEmpty());
    m_message->setText(m_controller.serviceMessage());
    m_message->setStyleSheet(colourCss(m_onMedia ? faded(white, 0.6) : palette.muted));
    setAccessibleName(m_title->text());
    // A repaint is needed because the border and fill may come from a palette that has just
    // changed.
    update();
}

void OutOfServiceCard::paintEvent(QPaintEvent *)
{
    const KioskColors colors = KioskColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Alpha 0.45 × 255 = 114.75 truncates to 114; the 0.24 line alpha gives 61.
    const QColor fill = m_onMedia ? QColor(0, 0, 0, int(0.45 * 255)) : colors.palette.surface;
    const QColor line = m_onMedia ? QColor(255, 255, 255, int(0.24 * 255)) : colors.palette.border;
    painter.setPen(QPen(line, 1));
    painter.setBrush(fill);
    // A half-pixel inset keeps the 1 px line crisp and inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), colors.radius, colors.radius);
}
