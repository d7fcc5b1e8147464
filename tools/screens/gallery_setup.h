#pragma once

#include "page_gallery.h"

// The staff setup screen: locked, after a wrong PIN, locked out, on first
// run, open over a demo with its outcome chooser, in preview mode, after a
// connection test that worked and one that failed, and with a form that
// cannot be saved.
void renderSetupPages(const PageGallery &gallery);
