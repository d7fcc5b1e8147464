#pragma once

#include "page_gallery.h"

class ManualScheduler;
class ScriptedControl;

// The end of a sale: the payment page in each of its views (the order being
// created, the card to present with Cancel, the bank at work, approved,
// declined, cancelled, timed out, terminal offline, unknown, receipt failed,
// failed, a state the kiosk does not know, order not created, the payment
// being confirmed with Control, a payment that never started, with and
// without its failure, and an order that made no progress) and the done page
// (printed receipt, e-mailed invoice, with the address Control used or none,
// gift cards, account set-up, and values of absurd size). `clock` lets an
// order stall; `control` answers the payment apart from the order.
void renderPayingPages(const PageGallery &gallery, ManualScheduler &clock, ScriptedControl &control);
