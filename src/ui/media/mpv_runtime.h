#pragma once

#include <QString>

// The video back end as a whole. libmpv parses numbers with the C library, so
// the numeric locale must be "C" before any player exists; the program entry
// calls initialise() once, before the first window.
class MpvRuntime {
public:
    // Sets the numeric locale and proves that a player can be created. On
    // failure returns false and says why in `error` (when given).
    static bool initialise(QString *error = nullptr);

    // The numeric locale libmpv needs; cheap, so every player asks for it too.
    static void useCNumericLocale();

    // Whether this display gives a player an OpenGL surface. Without one (a
    // headless test platform, a PC without OpenGL drivers) an OpenGL widget
    // cannot even be shown, so no player is made. Asked once, then remembered.
    static bool canRender();
};
