#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class QVideoSink;

// The kiosk's only way to a camera: the photo page and the QR scanner open one
// each time they are shown and dispose of it when they close. Every failure to
// open becomes "no camera", so a screen sees a working camera or none.
class KioskCamera {
public:
    virtual ~KioskCamera() = default;

    // Finds, opens and starts a camera: the first one facing the customer,
    // else the first of all. `scanning` asks for the detailed format QR codes
    // need; photos for the member card take a medium one. None when there is
    // no camera or it fails to open (a "camera: " debug line says why).
    static QCoro::Task<std::shared_ptr<KioskCamera>> open(bool scanning = false);

    // Takes one still picture: the bytes of the file exactly as the camera
    // wrote it. Throws when no picture could be taken.
    virtual QCoro::Task<QByteArray> capture() = 0;

    // The live picture, as frames to place on screen (CameraPreview shows it).
    virtual QVideoSink *preview() = 0;

    // Whether the camera hands over luminance frames by itself; no camera of
    // this kiosk does, so callers take still pictures.
    virtual QCoro::Task<bool> streamLuminance();

    // Stops the camera and releases it. Further captures throw, and a
    // capture still waiting throws; a picture file it was waiting for is
    // deleted unread, also when it is written after this.
    virtual QCoro::Task<void> dispose() = 0;

    // Disposes of a camera whose owner is gone or going: the camera lives
    // until its dispose() has finished. Does nothing for none.
    static void release(std::shared_ptr<KioskCamera> camera);

    // What open() asks. The platform cameras unless a test or tool puts its
    // own in place for as long as the returned guard lives.
    using Opener = std::function<QCoro::Task<std::shared_ptr<KioskCamera>>(bool scanning)>;
    class OpenerOverride {
    public:
        explicit OpenerOverride(Opener opener);
        ~OpenerOverride();
        OpenerOverride(const OpenerOverride &) = delete;
        OpenerOverride &operator=(const OpenerOverride &) = delete;

    private:
        Opener m_previous;
    };
};
