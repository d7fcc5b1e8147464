/*
 * Builds the card that stands in while the kiosk cannot sell: a row holding a busy ring or a
 * warning icon beside a column of title, sub-line and an optional message. The constructor makes
 * the widgets once and calls sync(), which reads the controller's service state, strings and
 * service message and decides what is shown and what it says. The card connects to no signal of
 * the controller, so sync() has to be called again whenever those change. paintEvent draws the
 * frame itself: dark and translucent over a photo or video, else in the palette's surface and
 * border colours.
 */
#include "ui/screens/shared/out_of_service_card.h"

#include "core/state/kiosk_controller.h"
#include "core/theme/colors.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/theming/styled_label.h"
#include "ui/theming/theme_host.h"
#include "ui/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// However wide the row is, the card stops at this width.
constexpr int widest = 560;

// White on a photo or video, else the palette's colour.
StyledLabel::StyleOf cardText(qreal size, int weight, bool onMedia, qreal whiteAlpha, QColor KioskPalette::*colour)
{
    // The style is worked out from the theme handed in each time, so the palette colour follows
    // the theme; over media the palette is ignored and the text is white at `whiteAlpha` (1.0 for
    // the title, 0.7 for the sub-line, 0.6 for the message).
    return [=](const KioskTheme &theme) {
        return TextStyle::roboto(size, weight, onMedia ? withAlpha(Qt::white, whiteAlpha) : theme.palette.*colour);
    };
}

} // namespace

OutOfServiceCard::OutOfServiceCard(KioskController &controller, bool onMedia, QWidget *parent)
    : QFrame(parent), m_controller(controller), m_onMedia(onMedia)
{
    setObjectName(QStringLiteral("outOfService"));
    setMaximumWidth(widest);
    // Takes what the row gives it, up to its maximum.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(16);
    m_busy = new ProgressRing(24, 2.5, this);
    m_busy->setObjectName(QStringLiteral("outOfServiceBusy"));
    // The outlined do-not-disturb sign: a circle with a bar.
    m_icon = new QLabel(materialIcon("remove_circle_outline"), this);
    m_icon->setObjectName(QStringLiteral("outOfServiceIcon"));
    m_icon->setFont(iconFont(30));
    // The colour is written into the style sheet once, from the palette the card sees when it is
    // made.
    m_icon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(KioskColors::of(this).palette.warning)));
    // Top-aligned so that the ring or icon stays level with the first line when the title wraps.
    row->addWidget(m_busy, 0, Qt::AlignTop);
    row->addWidget(m_icon, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    m_title = new StyledLabel(cardText(20, 600, onMedia, 1.0, &KioskPalette::text), this);
    m_title->setObjectName(QStringLiteral("outOfServiceTitle"));
    m_title->setWordWrap(true);
    m_sub = new StyledLabel(cardText(15, 400, onMedia, 0.7, &KioskPalette::muted), this);
    m_sub->setObjectName(QStringLiteral("outOfServiceSub"));
    m_sub->setWordWrap(true);
    m_message = new StyledLabel(cardText(13, 400, onMedia, 0.6, &KioskPalette::muted), this);
    m_message->setObjectName(QStringLiteral("outOfServiceMessage"));
    m_message->setWordWrap(true);
    column->addWidget(m_title);
    column->addWidget(m_sub);
    column->addWidget(m_message);
    // Stretch 1 gives the text column all the width the ring or icon leaves over.
    row->addLayout(column, 1);
    // Fills the texts before the card is first shown.
    sync();
}

void OutOfServiceCard::sync()
{
    const bool booting = m_controller.serviceState() == ServiceState::booting;
    const Strings t = m_controller.t();

    m_busy->setVisible(booting);
    m_icon->setVisible(!booting);
    // While booting, the title is just "…" and the sub-line is hidden.
    m_title->setText(booting ? QStringLiteral("…") : t.get(QStringLiteral("out_of_service")));
    m_sub->setVisible(!booting);
    // The sub-line's text is set even while it is hidden, so it is already right when booting
    // ends.
    m_sub->setText(t.get(QStringLiteral("out_of_service_sub")));
    // An empty service message hides the message line, and the column spacing with it.
    m_message->setVisible(!m_controller.serviceMessage().isEmpty());
    m_message->setText(m_controller.serviceMessage());
    // A screen reader hears the title, which is "…" while booting.
    setAccessibleName(m_title->text());
    update();
}

void OutOfServiceCard::paintEvent(QPaintEvent *)
{
    const KioskColors colors = KioskColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = m_onMedia ? withAlpha(Qt::black, 0.45) : colors.palette.surface;
    const QColor line = m_onMedia ? withAlpha(Qt::white, 0.24) : colors.palette.border;
    painter.setPen(QPen(line, 1));
    painter.setBrush(fill);
    // Inset by half a pixel so the 1-pixel pen falls on whole pixels inside the widget instead of
    // being half clipped at its edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), colors.radius, colors.radius);
}
