#pragma once

#include "page_gallery.h"

// The end of a sale: the payment page in each of its views (the order being
// created, the card to present with Cancel, the bank at work, approved,
// declined, cancelled, timed out, terminal offline, unknown, receipt failed,
// failed, order not created) and the done page (printed receipt, e-mailed
// invoice, gift cards, account set-up, and values of absurd size).
void renderPayingPages(const PageGallery &gallery);
