/*
 * KioskCamera::open goes to the current opener, a function-local static that OpenerOverride swaps
 * in and puts back. Without one, it falls back to PlatformCamera.
 */
#include "core/camera/kiosk_camera.h"

#include "core/camera/platform_camera.h"

namespace {

KioskCamera::Opener &currentOpener()
{
    static KioskCamera::Opener opener;
    return opener;
}

} // namespace

QCoro::Task<std::shared_ptr<KioskCamera>> KioskCamera::open(bool scanning)
{
    // A copy: an override that ends while this camera opens must not pull
    // the function out from under it.
    const Opener opener = currentOpener();
    if (opener) {
        std::shared_ptr<KioskCamera> camera = co_await opener(scanning);
        co_return camera;
    }
    std::shared_ptr<KioskCamera> camera = co_await PlatformCamera::open(scanning);
    co_return camera;
}

QCoro::Task<bool> KioskCamera::streamLuminance()
{
    co_return false;
}

namespace {

QCoro::Task<void> disposeHeld(std::shared_ptr<KioskCamera> camera)
{
    co_await camera->dispose();
}

} // namespace

void KioskCamera::release(std::shared_ptr<KioskCamera> camera)
{
    // The task is not awaited. The shared_ptr moved into it keeps the camera alive until dispose()
    // has finished.
    if (camera)
        disposeHeld(std::move(camera));
}

// Each guard puts back exactly what it replaced, so guards that nest must end in the reverse order
// of their creation.
KioskCamera::OpenerOverride::OpenerOverride(Opener opener) : m_previous(std::move(currentOpener()))
{
    currentOpener() = std::move(opener);
}

KioskCamera::OpenerOverride::~OpenerOverride()
{
    currentOpener() = std::move(m_previous);
}
