#pragma once

#include "page_gallery.h"

class ManualScheduler;
class ScriptedControl;

// The member's own pages: finding the profile (waiting, busy, an error,
// typing an e-mail), the e-mailed code (its hint, a wrong code) and the
// profile in each state of its membership, with few, none and absurdly many
// visits, a name of absurd length, the shop with and without a gift card and
// a photo. `clock` moves the demo's answers on; `control` answers the live
// kiosks' profile requests.
void renderProfilePages(const PageGallery &gallery, ManualScheduler &clock, ScriptedControl &control);
