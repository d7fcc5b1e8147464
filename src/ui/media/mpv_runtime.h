#pragma once

#include <QString>

struct MpvLibrary;
struct mpv_handle;

// The video back end as a whole. libmpv parses numbers with the C library, so
// the numeric locale must be "C" before any player exists. The program entry
// starts the back end while it builds the first page (MpvStartup) and waits
// for it before the window shows.
class MpvRuntime {
public:
    // Opens libmpv, sets the numeric locale and proves that a player can be
    // created, all before it returns. On failure returns false and says why
    // in `error` (when given).
    static bool initialise(QString *error = nullptr);

    // The numeric locale libmpv needs; cheap, so every player asks for it too.
    static void useCNumericLocale();

    // What every player of this program is, set before it is initialised:
    // it prints nothing, reads no configuration, and runs none of mpv's own
    // scripts, overlays or consoles.
    static void keepQuiet(const MpvLibrary &mpv, mpv_handle *player);

    // Whether this display gives a player an OpenGL surface. Without one (a
    // headless test platform, a PC without OpenGL drivers) an OpenGL widget
    // cannot even be shown, so no player is made. Asked once, then remembered.
    static bool canRender();
};
