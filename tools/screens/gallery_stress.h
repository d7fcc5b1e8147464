#pragma once

#include "page_gallery.h"

// The member, details, agreement, e-mail, gift card and add-ons pages on a
// catalogue and a gym that push every text and number to their limits.
void renderStressPages(const PageGallery &gallery);
