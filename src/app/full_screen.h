#pragma once

class QWidget;

// Shows `window` over the whole of its screen and keeps it there.
//
// Full screen is only a request to the window manager, and a kiosk PC often
// runs a bare X session without one: the window would keep whatever size it
// had. So the window takes its screen's geometry itself first, asks for full
// screen as well (a window manager then also hides its panels), and follows
// the screen when its geometry changes (another resolution, another
// display) or when it moves to another screen.
void showOnWholeScreen(QWidget *window);
