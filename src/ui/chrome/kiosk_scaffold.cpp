#include "ui/chrome/kiosk_scaffold.h"

#include "core/state/kiosk_controller.h"
#include "ui/widgets/content_column.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/chrome/scaffold_footer.h"
#include "ui/chrome/scaffold_header.h"
#include "ui/chrome/scaffold_notice.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

KioskScaffold::Options KioskScaffold::Options::forStep(const KioskController &controller, KioskStep step, Options frame)
{
    frame.stepIndex = controller.stepIndexOf(step);
    return frame;
}

KioskScaffold::KioskScaffold(KioskController &controller, QWidget *body, Options options, QWidget *parent)
    : QWidget(parent), m_body(body)
{
    setObjectName(QStringLiteral("kioskScaffold"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new ScaffoldHeader(controller, options.stepIndex, this);
    column->addWidget(m_header);
    m_notice = new ScaffoldNotice(controller, this);
    column->addWidget(m_notice);

    if (options.scroll) {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("scaffoldScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setWidgetResizable(true);
        // The page's background shows through.
        m_scroll->setAutoFillBackground(false);
        m_scroll->viewport()->setAutoFillBackground(false);
        m_column = new ContentColumn(body);
        m_scroll->setWidget(m_column);
        // After setWidget, which turns filling on.
        m_column->setAutoFillBackground(false);
        // Touch screens scroll by dragging the content itself.
        QScroller::grabGesture(m_scroll->viewport(), QScroller::TouchGesture);
        column->addWidget(m_scroll, 1);
    } else {
        m_column = new ContentColumn(body, this);
        column->addWidget(m_column, 1);
    }

    m_footer = new ScaffoldFooter(
        controller, {.showBack = options.showBack, .showStartOver = options.showStartOver}, this);
    column->addWidget(m_footer);
    // The frame acts on taps only: Space or Enter typed on the page must
    // never press Back or Start over, and no frame control takes the focus
    // from the page's hardware input.
    for (QWidget *band : {static_cast<QWidget *>(m_header), static_cast<QWidget *>(m_footer)})
        for (QAbstractButton *control : band->findChildren<QAbstractButton *>())
            control->setFocusPolicy(Qt::NoFocus);
}

void KioskScaffold::setDocked(QWidget *widget)
{
    QWidget *old = docked();
    if (old == widget)
        return;
    // A widget let go while still docked stays alive with the scaffold.
    if (old) {
        old->hide();
        old->setParent(this);
    }
    delete m_dock;
    m_dock = nullptr;
    if (!widget)
        return;
    m_dock = new ContentColumn(widget, this);
    m_dock->setObjectName(QStringLiteral("scaffoldDock"));
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->insertWidget(column->indexOf(m_footer), m_dock);
    widget->show();
    m_dock->show();
}

QWidget *KioskScaffold::docked() const
{
    // The widget may have moved on to another parent since.
    return m_dock && m_dock->body()->parent() == m_dock ? m_dock->body() : nullptr;
}

int KioskScaffold::bodyRoom() const
{
    const QWidget *body = m_scroll ? static_cast<QWidget *>(m_scroll) : m_column;
    return m_footer->geometry().top() - body->geometry().top();
}

void KioskScaffold::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

void KioskScaffold::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), KioskColors::of(this).palette.background);
}
