#pragma once

#include "core/camera/kiosk_camera.h"

#include <QByteArray>
#include <QImage>

#include <memory>

// What the gallery's camera sees: a phone held up with a member's QR code,
// and a person before the camera for the member photo.
QImage phoneWithCode(const QString &text, QSize size = QSize(1280, 720));
QImage personAtTheKiosk(QSize size = QSize(640, 480));
QByteArray jpegOf(const QImage &image);

// Stands in for the platform camera while it lives: no camera, one that
// never finishes starting, or one that shows `frame` live and hands over
// `still` for every picture.
class GalleryCamera {
public:
    static GalleryCamera none();
    static GalleryCamera starting();
    GalleryCamera(const QImage &frame, const QByteArray &still);
    ~GalleryCamera();
    GalleryCamera(GalleryCamera &&) = default;

private:
    GalleryCamera() = default;
    struct State;
    std::shared_ptr<State> m_state;
    std::unique_ptr<KioskCamera::OpenerOverride> m_override;
};
