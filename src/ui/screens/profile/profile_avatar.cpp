/*
 * Draws a member's round avatar at a fixed side: the photo clipped to a circle once it has loaded,
 * otherwise the initials in the primary colour. setName works out the initials and repaints.
 * loadPhoto starts a coroutine that returns at its first wait, so the caller never blocks. When
 * the image arrives, the coroutine crops it to its middle square, scales it to the side times the
 * pixel ratio and keeps it, then emits photoSettled whether or not an image came. paintEvent reads
 * the palette on every paint.
 */
#include "ui/screens/profile/profile_avatar.h"

#include "ui/screens/profile/profile_rules.h"
#include "core/theme/kiosk_theme.h"
#include "ui/theming/kiosk_colors.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

ProfileAvatar::ProfileAvatar(int side, QWidget *parent) : QWidget(parent), m_side(side)
{
    setObjectName(QStringLiteral("profileAvatar"));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ProfileAvatar::setName(const QString &name)
{
    m_initials = ProfileRules::initials(name);
    setAccessibleName(name);
    update();
}

void ProfileAvatar::loadPhoto(const QString &url, const QMap<QString, QString> &headers)
{
    // The task is not awaited: it runs until the loader's first wait and then returns here.
    fetch(url, headers);
}

QCoro::Task<void> ProfileAvatar::fetch(QString url, QMap<QString, QString> headers)
{
    // The widget may be destroyed during the wait; this pointer turns null then, and nothing is
    // touched.
    QPointer<ProfileAvatar> self(this);
    const QImage image = co_await m_loader.load(url, headers, photoDeadline);
    if (!self)
        co_return;
    if (!image.isNull()) {
        // Cut to the middle square once, scaled for the screen, so painting
        // draws no more than it shows.
        const int shorter = qMin(image.width(), image.height());
        // For example 800 x 600 gives a 600 square whose centre is the image's, so it spans x 100
        // to 700.
        QRect square(0, 0, shorter, shorter);
        square.moveCenter(image.rect().center());
        // Never below 1; a side of 120 at ratio 2 keeps a 240-pixel image drawn at 120 logical
        // pixels.
        const qreal ratio = qMax<qreal>(1.0, devicePixelRatioF());
        const int target = qRound(m_side * ratio);
        m_photo = image.copy(square).scaled(target, target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_photo.setDevicePixelRatio(ratio);
        update();
    }
    // Also emitted for a null image, so listeners hear once per load however it ended.
    emit photoSettled();
}

void ProfileAvatar::paintEvent(QPaintEvent *)
{
    const KioskPalette palette = KioskColors::of(this).palette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circle(rect());
    if (!m_photo.isNull()) {
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.setClipPath(clip);
        painter.drawImage(circle, m_photo);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.primary);
    painter.drawEllipse(circle);
    // Letters at 0.36 of the side, for example 43.2 for a side of 120.
    QFont font = TextStyle::roboto(0.36 * m_side, 700, palette.onPrimary).font();
    painter.setFont(font);
    painter.setPen(palette.onPrimary);
    painter.drawText(circle, Qt::AlignCenter, m_initials);
}

void ProfileAvatar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        update();
}
