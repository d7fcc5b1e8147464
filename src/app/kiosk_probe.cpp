#include "app/kiosk_probe.h"

#include "ui/access/kiosk_accessibility.h"
#include "app/kiosk_app.h"
#include "app/page_host.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>

Q_LOGGING_CATEGORY(lcKioskProbe, "korvane.probe", QtWarningMsg)

namespace {

QString shownText(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return KioskAccessibility::plainText(label);
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        if (!button->text().isEmpty())
            return button->text();
    }
    if (const auto *edit = qobject_cast<const QLineEdit *>(w)) {
        // A password box shows dots, and so does its report.
        if (edit->echoMode() == QLineEdit::Normal)
            return edit->text();
        return {};
    }
    return w->accessibleName();
}

// The part of `w` that its ancestors let through, in global coordinates:
// what a finger can reach. A control scrolled out of view has none.
QRect onScreen(const QWidget *w, const QWidget *top)
{
    QRect rect(w->mapToGlobal(QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        rect &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        if (p == top)
            break;
    }
    return rect;
}

// A page still fading out belongs to the past: its controls take no touch.
bool onLeavingPage(const QWidget *w, const QWidget *host, const QWidget *current)
{
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (p->parentWidget() == host)
            return p != current;
    }
    return false;
}

QJsonValue optionalText(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

} // namespace

KioskProbe::KioskProbe(KioskApp &app) : QObject(&app), m_app(app)
{
    setObjectName(QStringLiteral("kioskProbe"));
    connect(&app.controller(), &KioskController::changed, this, &KioskProbe::onChanged);
}

void KioskProbe::attach(KioskApp &app)
{
    new KioskProbe(app);
}

void KioskProbe::onChanged()
{
    if (!lcKioskProbe().isInfoEnabled() || m_pending)
        return;
    // Pages listening to the same signal rebuild after this slot: the report
    // waits for them, and one report covers a burst of changes.
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            write("changed");
            watchFade();
        },
        Qt::QueuedConnection);
}

void KioskProbe::watchFade()
{
    QWidget *page = m_app.currentPage();
    if (page == m_lastPage)
        return;
    m_lastPage = page;
    auto *host = m_app.findChild<PageHost *>();
    auto *fade = host ? host->findChild<QAbstractAnimation *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!fade || fade->state() != QAbstractAnimation::Running) {
        write("settled");
        return;
    }
    if (fade == m_fade)
        return;
    m_fade = fade;
    connect(fade, &QAbstractAnimation::finished, this, [this] { write("settled"); }, Qt::QueuedConnection);
}

void KioskProbe::write(const char *why)
{
    if (!lcKioskProbe().isInfoEnabled())
        return;
    qCInfo(lcKioskProbe).noquote() << QString::fromUtf8(report(why));
}

QByteArray KioskProbe::report(const char *why)
{
    // Controls shown a moment ago have their places only once the layouts
    // have run; a report must name where they will be drawn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    const KioskController &c = m_app.controller();
    QJsonObject line;
    line[QStringLiteral("seq")] = qint64(++m_seq);
    line[QStringLiteral("why")] = QString::fromLatin1(why);
    line[QStringLiteral("page")] = m_app.currentPageKey();
    line[QStringLiteral("step")] = kioskStepName(c.step());
    line[QStringLiteral("service")] = serviceStateName(c.serviceState());
    line[QStringLiteral("message")] = c.serviceMessage();
    line[QStringLiteral("setup_open")] = m_app.setupOpen();
    line[QStringLiteral("error")] = optionalText(c.error());
    if (const std::optional<Order> &order = c.order()) {
        line[QStringLiteral("order")] = QJsonObject{
            {QStringLiteral("id"), order->id},
            {QStringLiteral("state"), wireWord(order->state)},
            {QStringLiteral("payment"), wireWord(order->payment)},
            {QStringLiteral("version"), order->version},
            {QStringLiteral("receipt"), optionalText(order->receiptNumber)},
            {QStringLiteral("unconfirmed"), c.orderUnconfirmed()},
            {QStringLiteral("stalled"), c.orderStalled()},
            {QStringLiteral("awaits_payment"), c.orderAwaitsPayment()},
        };
    } else {
        line[QStringLiteral("order")] = QJsonValue();
    }

    const QWidget *host = m_app.findChild<PageHost *>();
    const QWidget *current = m_app.currentPage();
    // A page is settled once its fade-in is over: what a picture shows now
    // is what it will keep showing.
    const auto *fade =
        host ? host->findChild<QAbstractAnimation *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    line[QStringLiteral("settled")] = !fade || fade->state() != QAbstractAnimation::Running;
    QJsonArray controls;
    const QList<QWidget *> widgets = m_app.findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        if (w->objectName().isEmpty() || !w->isVisible() || !w->isEnabled())
            continue;
        if (onLeavingPage(w, host, current))
            continue;
        const QRect rect = onScreen(w, &m_app);
        if (rect.isEmpty())
            continue;
        controls.append(QJsonObject{
            {QStringLiteral("name"), w->objectName()},
            {QStringLiteral("text"), shownText(w)},
            {QStringLiteral("x"), rect.x()},
            {QStringLiteral("y"), rect.y()},
            {QStringLiteral("w"), rect.width()},
            {QStringLiteral("h"), rect.height()},
        });
    }
    line[QStringLiteral("controls")] = controls;
    return QJsonDocument(line).toJson(QJsonDocument::Compact);
}
