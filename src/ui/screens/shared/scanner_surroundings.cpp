/*
 * Builds the camera dialog's hooks from the controller; every lambda captures it by reference, so
 * the controller must outlive the dialog.
 */
#include "ui/screens/shared/scanner_surroundings.h"

#include "core/state/kiosk_controller.h"

CameraQrScanner::Surroundings scannerSurroundingsOf(KioskController &controller)
{
    return CameraQrScanner::Surroundings{
        .clock = controller.scheduler(),
        .texts = [&controller] { return controller.t(); },
        .stillThere = [&controller] { controller.touch(); },
        .onChange =
            [&controller](QObject *receiver, std::function<void()> then) {
                // The receiver is the connection's context, so the callback stops once the
                // receiver is destroyed.
                QObject::connect(&controller, &KioskController::changed, receiver, std::move(then));
            },
    };
}
