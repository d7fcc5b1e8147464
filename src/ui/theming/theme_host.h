#pragma once

#include "core/theme/kiosk_theme.h"
#include "ui/theming/kiosk_fonts.h"

class QWidget;

// Puts a KioskTheme on a widget tree and finds it again from any widget in
// it. The shell installs one theme for the whole application; tools may
// install independent themes on several roots side by side (a light and a
// dark page in one window).
//
// Installing again on the same root replaces the theme in place: a reference
// from of() stays valid and reads the new theme. Qt re-polishes the tree
// when the sheet changes, so widgets that paint from the theme repaint on
// QEvent::StyleChange.
class ThemeHost {
public:
    // Sets the root's style sheet, palette and base font and keeps the theme
    // for lookups from the root and everything under it. The root paints the
    // page background.
    static void install(QWidget *root, const KioskTheme &theme);

    // The application's theme: style sheet, palette and font of the whole
    // application, and the theme of() falls back to. Needs a QApplication.
    static void installForApplication(const KioskTheme &theme);

    // The theme of the nearest root at or above widget, else the
    // application's. Asking where no theme is installed is a programming
    // error and stops the program.
    static const KioskTheme &of(const QWidget *widget);

    // As of(), but nullptr where no theme is installed.
    static const KioskTheme *find(const QWidget *widget);

    // Makes `page`, a page or overlay that covers what is under it, paint
    // the theme's page background. Without it a widget filling its own
    // background takes the application palette, not the theme's colours.
    static void markPage(QWidget *page);
};
