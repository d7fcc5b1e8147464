#pragma once

#include "core/theme/colors.h"

#include <QString>

struct KioskTheme;

// The Qt style sheet of a built theme.
//
// The style sheet styles widgets by dynamic property:
//   QPushButton kind = "filled" | "outlined" | "text"
//   QFrame      kind = "card" (outlined = true adds a border) | "divider"
//   QLabel      tone = "muted" | "primary" | "success" | "warning" | "danger"
//               (drawn in the palette's readable text tone of that colour)
//   QLineEdit   error = true
// A property changed after the widget is shown needs
// style()->unpolish(w); style()->polish(w) to take effect.
// Under a style sheet a QLabel's colour comes from the sheet, not from its
// QPalette: set a tone or a style sheet of its own instead.
QString kioskStyleSheet(const KioskTheme &theme);
