#pragma once

#include "theme/colors.h"

#include <QString>

struct KioskTheme;

// The Qt style sheet of a built theme (palette, radii and label styles must
// already be filled in).
QString kioskStyleSheet(const KioskTheme &theme);
