/*
 * Copies the nearest installed theme's palette and radius into KioskColors.
 */
#include "ui/theming/kiosk_colors.h"

#include "ui/theming/theme_host.h"

KioskColors KioskColors::of(const QWidget *widget)
{
    const KioskTheme &theme = ThemeHost::of(widget);
    return KioskColors{theme.palette, theme.radius};
}
