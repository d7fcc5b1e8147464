/*
 * Shows a dialog as a dimmed layer over the whole top-level window with a rounded card centred in
 * it, whose vertical layout holds the dialog's content. The overlay tracks the window's resizes
 * through an event filter, keeping itself full size and emitting roomChanged. Every press is
 * swallowed, and one beside the card is also reported. On hide, keyboard focus returns to the
 * widget that held it when the overlay was built, unless the page took focus meanwhile.
 */
#include "ui/widgets/modal_overlay.h"

#include "ui/theming/kiosk_colors.h"
#include "ui/widgets/hardware_focus.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

class ModalCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const KioskColors colors = KioskColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The card's corners are one and a half times the theme's radius.
        const qreal radius = 1.5 * colors.radius;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, colors.palette.background);
    }
};

} // namespace

ModalOverlay::ModalOverlay(QWidget *window)
    : QWidget(window ? window->window() : nullptr), m_returnFocus(QApplication::focusWidget())
{
    setObjectName(QStringLiteral("modalOverlay"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(edge, edge, edge, edge);
    m_card = new ModalCard(this);
    m_card->setObjectName(QStringLiteral("modalCard"));
    grid->addWidget(m_card, 0, 0, Qt::AlignCenter);
    m_content = new QVBoxLayout(m_card);
    m_content->setContentsMargins(padding, padding, padding, padding);
    m_content->setSpacing(0);

    // Without a parent the overlay gets no geometry and follows no resizes.
    if (QWidget *host = parentWidget()) {
        setGeometry(host->rect());
        host->installEventFilter(this);
    }
    // Raised so it stacks above the window's children created earlier.
    raise();
    // Keys (a card reader's among them) go to the dialog, not to the page below.
    setFocusPolicy(Qt::StrongFocus);
}

QSize ModalOverlay::room() const
{
    const QSize window = parentWidget() ? parentWidget()->size() : size();
    // The window less edge and padding on each side: a 1024×600 window gives 920×496.
    return window - QSize(2 * (edge + padding), 2 * (edge + padding));
}

bool ModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        Q_EMIT roomChanged();
    }
    return QWidget::eventFilter(watched, event);
}

void ModalOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Black at alpha 138 of 255 dims the page below.
    painter.fillRect(rect(), QColor(0, 0, 0, 138));
}

void ModalOverlay::mousePressEvent(QMouseEvent *event)
{
    // A touch never reaches the page below; beside the card it is reported.
    event->accept();
    // The card is a direct child, so its geometry and the press position share the overlay's
    // coordinates.
    if (!m_card->geometry().contains(event->position().toPoint()))
        Q_EMIT outsidePressed();
}

void ModalOverlay::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Only a focus the dialog held goes back; one the page took meanwhile
    // stays where it is.
    QWidget *focused = QApplication::focusWidget();
    if (!focused || focused == this || isAncestorOf(focused))
        HardwareFocus::giveBack(window(), this, m_returnFocus);
}
