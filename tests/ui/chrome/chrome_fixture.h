#pragma once

// The demo kiosk and the page scene live in tests/support/page_scene.h; the
// member and profile page tests still reach them by this name.
#include "page_scene.h"
