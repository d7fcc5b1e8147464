#pragma once

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <QString>
#include <QStringList>

#include <optional>

// The libmpv functions this program calls. Their names, in mpv's spelling
// without the "mpv_" prefix; each becomes a member of MpvLibrary of the same
// name with the function's own type.
#define KIOSK_MPV_FUNCTIONS(X)                                                                                        \
    X(client_api_version)                                                                                             \
    X(create)                                                                                                         \
    X(initialize)                                                                                                     \
    X(terminate_destroy)                                                                                              \
    X(set_option_string)                                                                                              \
    X(set_property)                                                                                                   \
    X(observe_property)                                                                                               \
    X(command_async)                                                                                                  \
    X(wait_event)                                                                                                     \
    X(set_wakeup_callback)                                                                                            \
    X(error_string)                                                                                                   \
    X(render_context_create)                                                                                          \
    X(render_context_set_update_callback)                                                                             \
    X(render_context_render)                                                                                          \
    X(render_context_free)

// libmpv, opened while the program runs rather than linked to it. Linked, the
// loader maps libmpv and the two hundred libraries under it before main()
// starts, in series with everything else; opened here, that work can run on a
// thread of its own beside the toolkit's start, and a PC without libmpv gets
// a clear message instead of the loader's.
//
// The headers give the types only; every call goes through these pointers.
struct MpvLibrary {
#define KIOSK_MPV_MEMBER(name) decltype(&::mpv_##name) name = nullptr;
    KIOSK_MPV_FUNCTIONS(KIOSK_MPV_MEMBER)
#undef KIOSK_MPV_MEMBER

    // The names tried, best first: the library of the client API major
    // version this program was compiled against, then the unversioned name
    // a development package installs.
    static QStringList defaultFileNames();

    // Opens the first of `fileNames` that loads, speaks the same major API
    // version as the headers, and has every function above. The library stays
    // loaded for the rest of the process: libmpv cannot be unloaded safely.
    // Without one, says why in `error` (when given).
    static std::optional<MpvLibrary> open(const QStringList &fileNames, QString *error = nullptr);

    // The process's libmpv, opened from defaultFileNames() on first use, on
    // whichever thread asks first; null when it cannot be opened, and then
    // `error` (when given) says why. Safe to ask from any thread.
    static const MpvLibrary *shared(QString *error = nullptr);
};
