#include "camera_scenes.h"

#include "core/time/one_shot.h"
#include "core/camera/picture_camera.h"
#include "core/qr/qr_code.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QImage phoneWithCode(const QString &text, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wall(0, 0, size.width(), size.height());
    wall.setColorAt(0, QColor(0x8A, 0x84, 0x7C));
    wall.setColorAt(1, QColor(0x5E, 0x59, 0x54));
    painter.fillRect(picture.rect(), wall);
    // The phone is 78% of the picture's height and 0.54 of that wide, centred across and 11% from
    // the top. At 1280 x 720 that is about 303 x 562 pixels starting at (488, 79).
    const qreal h = size.height() * 0.78;
    const QRectF phone(size.width() / 2.0 - h * 0.27, size.height() * 0.11, h * 0.54, h);
    painter.translate(phone.center());
    // Translating to the centre, rotating and translating back tilts the phone by 6 degrees about
    // its own centre.
    painter.rotate(-6);
    painter.translate(-phone.center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1A, 0x1A, 0x1C));
    painter.drawRoundedRect(phone, h * 0.06, h * 0.06);
    const QRectF screen = phone.adjusted(h * 0.025, h * 0.05, -h * 0.025, -h * 0.05);
    painter.setBrush(QColor(0xF4, 0xF4, 0xF2));
    painter.drawRoundedRect(screen, h * 0.02, h * 0.02);
    if (const std::optional<QrCode> code = QrCode::encode(text)) {
        const QImage drawn = code->image(8, 2);
        // The code fills 86% of the screen's width, centred. At 1280 x 720 the screen is about 275
        // pixels wide, so the code is about 237 pixels on a side. When QrCode::encode gives
        // nothing, the screen stays blank.
        const qreal side = screen.width() * 0.86;
        painter.drawImage(QRectF(screen.center().x() - side / 2, screen.center().y() - side / 2, side, side), drawn);
    }
    return picture;
}

QImage personAtTheKiosk(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wall(0, 0, 0, size.height());
    wall.setColorAt(0, QColor(0xB8, 0xC4, 0xCE));
    wall.setColorAt(1, QColor(0x7D, 0x8A, 0x96));
    painter.fillRect(picture.rect(), wall);
    painter.setPen(Qt::NoPen);
    const qreal w = size.width();
    const qreal h = size.height();
    painter.setBrush(QColor(0x2F, 0x4B, 0x7C));
    // The body ellipse reaches 1.38 times the picture's height, so only its top shows below the
    // head.
    painter.drawEllipse(QRectF(w * 0.22, h * 0.68, w * 0.56, h * 0.7));
    painter.setBrush(QColor(0xE0, 0xB4, 0x94));
    painter.drawEllipse(QRectF(w * 0.37, h * 0.2, w * 0.26, h * 0.46));
    painter.setBrush(QColor(0x3B, 0x2A, 0x20));
    QPainterPath hair;
    // The hair is drawn after the head and overlaps its top.
    hair.addEllipse(QRectF(w * 0.36, h * 0.16, w * 0.28, h * 0.22));
    painter.drawPath(hair);
    return picture;
}

QByteArray jpegOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG at quality 88.
    image.save(&buffer, "JPG", 88);
    return bytes;
}

struct GalleryCamera::State {
    std::shared_ptr<KioskCamera> camera;
    // For a camera that is still starting: settled (with none) only when the
    // gallery is done with it.
    std::shared_ptr<OneShot<std::shared_ptr<KioskCamera>>> pending;
};

GalleryCamera GalleryCamera::none()
{
    GalleryCamera camera;
    camera.m_state = std::make_shared<State>();
    // state->camera is never set here, so the opener always returns no camera.
    auto state = camera.m_state;
    camera.m_override = std::make_unique<KioskCamera::OpenerOverride>(
        [state](bool) -> QCoro::Task<std::shared_ptr<KioskCamera>> { co_return state->camera; });
    return camera;
}

GalleryCamera GalleryCamera::starting()
{
    GalleryCamera camera;
    camera.m_state = std::make_shared<State>();
    camera.m_state->pending = std::make_shared<OneShot<std::shared_ptr<KioskCamera>>>();
    auto state = camera.m_state;
    camera.m_override = std::make_unique<KioskCamera::OpenerOverride>(
        [state](bool) -> QCoro::Task<std::shared_ptr<KioskCamera>> {
            // The pointer is copied into the coroutine's own frame before it suspends, so the
            // OneShot stays alive while it waits even if the lambda does not.
            const auto pending = state->pending;
            std::shared_ptr<KioskCamera> opened = co_await pending->future();
            co_return opened;
        });
    return camera;
}

GalleryCamera::GalleryCamera(const QImage &frame, const QByteArray &still)
    : m_state(std::make_shared<State>())
{
    // The PictureCamera gets a single still and shows `frame` as its live picture.
    auto camera = std::make_shared<PictureCamera>(QList<QByteArray>{still});
    camera->showFrame(frame);
    m_state->camera = camera;
    auto state = m_state;
    m_override = std::make_unique<KioskCamera::OpenerOverride>(
        [state](bool) -> QCoro::Task<std::shared_ptr<KioskCamera>> { co_return state->camera; });
}

GalleryCamera::~GalleryCamera()
{
    // A moved-from GalleryCamera has no state, hence the check. Settling with nullptr lets a
    // waiting opener finish with no camera.
    if (m_state && m_state->pending)
        m_state->pending->settle(nullptr);
}
