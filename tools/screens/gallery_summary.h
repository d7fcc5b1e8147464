#pragma once

#include "page_gallery.h"

// The summary page: plain, for a member with a photo, with a discount, with
// the code entry open, after a refused code, with nothing to pay, and with
// every text and amount at its limit.
void renderSummaryPages(const PageGallery &gallery);
