/*
 * Holds one page at a time and cross-fades to each new one. show parents and sizes the incoming
 * page; when animation is asked for and there is an outgoing page, it runs two parallel opacity
 * fades. finishFade then deletes the leaving page and removes the incoming page's effect.
 */
#include "app/page_host.h"

#include "ui/theming/theme_host.h"

#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

PageHost::PageHost(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageHost"));
}

void PageHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QWidget *page : {m_current.data(), m_leaving.data()})
        if (page)
            page->setGeometry(rect());
}

// Called both when a fade ends and before each new page. With no fade and no leaving page it only
// drops the current page's effect, so an interrupted fade still leaves that page fully opaque.
void PageHost::finishFade()
{
    if (m_fade) {
        m_fade->stop();
        m_fade->deleteLater();
    }
    if (m_leaving)
        m_leaving->deleteLater();
    m_leaving = nullptr;
    if (m_current)
        m_current->setGraphicsEffect(nullptr);
}

void PageHost::show(QWidget *page, bool animate)
{
    // A page still fading out when the next arrives goes at once.
    finishFade();
    m_leaving = m_current;
    m_current = page;
    page->setParent(this);
    ThemeHost::markPage(page);
    page->setGeometry(rect());
    page->show();
    page->raise();

    // Without a fade, the old page is deleted at once through finishFade.
    if (!animate || !m_leaving) {
        finishFade();
        return;
    }

    auto *incoming = new QGraphicsOpacityEffect(page);
    incoming->setOpacity(0);
    page->setGraphicsEffect(incoming);
    auto *outgoing = new QGraphicsOpacityEffect(m_leaving);
    m_leaving->setGraphicsEffect(outgoing);
    // The leaving page takes no more touches.
    m_leaving->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *fadeIn = new QPropertyAnimation(incoming, "opacity");
    fadeIn->setDuration(fadeMs);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    fadeIn->setEasingCurve(QEasingCurve::OutCubic);
    auto *fadeOut = new QPropertyAnimation(outgoing, "opacity");
    fadeOut->setDuration(fadeMs);
    fadeOut->setStartValue(1.0);
    fadeOut->setEndValue(0.0);
    fadeOut->setEasingCurve(QEasingCurve::InCubic);

    m_fade = new QParallelAnimationGroup(this);
    m_fade->addAnimation(fadeIn);
    m_fade->addAnimation(fadeOut);
    connect(m_fade, &QAbstractAnimation::finished, this, &PageHost::finishFade);
    m_fade->start();
}
