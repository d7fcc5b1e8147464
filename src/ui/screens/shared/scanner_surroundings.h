#pragma once

#include "ui/widgets/camera_qr_scanner.h"

class KioskController;

// The camera's QR dialog as the kiosk's pages open it: in the kiosk's
// language, timed out by its clock, and each picture read counting as the
// customer's activity, so that the idle countdown starts over.
CameraQrScanner::Surroundings scannerSurroundingsOf(KioskController &controller);
