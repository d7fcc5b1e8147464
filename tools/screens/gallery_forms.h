#pragma once

#include "page_gallery.h"

// The typing pages and the add-ons: details (empty, with its messages, with
// an agreement open), e-mail, gift card (an amount picked, an amount of
// one's own refused) and add-ons (one chosen).
void renderFormPages(const PageGallery &gallery);
