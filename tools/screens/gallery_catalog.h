#pragma once

#include "page_gallery.h"

// The catalogue page: each tab of the demo catalogue, catalogues of one
// kind only, and catalogues that push every text and number to its limit.
void renderCatalogPages(const PageGallery &gallery);
