#pragma once

#include "page_gallery.h"

class ScriptedControl;

// The summary page: plain, for a member with a photo, with a discount, with
// the code entry open, after a refused code, with nothing to pay, with every
// text and amount at its limit, with a sum beyond what can be paid, and
// while the kiosk reconnects to Control (`control` stops answering it as a
// kiosk that can sell).
void renderSummaryPages(const PageGallery &gallery, ScriptedControl &control);
