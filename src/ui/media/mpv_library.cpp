/*
 * Binds libmpv at run time rather than link time. defaultFileNames derives candidate names from
 * the compiled client API major, open tries each name in turn, resolving every listed function and
 * checking the library's major version, and shared runs open once per process and keeps both its
 * result and its message.
 */
#include "ui/media/mpv_library.h"

#include <QLibrary>

namespace {

// The client API version holds the major in the bits above the low 16 and the minor in the low 16,
// so 0x20003 gives a major of 2.
constexpr unsigned long apiMajor(unsigned long version)
{
    return version >> 16;
}

} // namespace

QStringList MpvLibrary::defaultFileNames()
{
    const QString major = QString::number(apiMajor(MPV_CLIENT_API_VERSION));
#ifdef Q_OS_WIN
    // mpv's Windows builds have named the DLL both ways.
    return {QStringLiteral("libmpv-") + major, QStringLiteral("mpv-") + major};
#else
    // "mpv" is libmpv.so, the name a development package installs.
    return {QStringLiteral("libmpv.so.") + major, QStringLiteral("mpv")};
#endif
}

std::optional<MpvLibrary> MpvLibrary::open(const QStringList &fileNames, QString *error)
{
    QStringList reasons;
    // Each name that fails adds exactly one reason, so the final error lists every attempt in
    // order.
    for (const QString &fileName : fileNames) {
        QLibrary library(fileName);
        if (!library.load()) {
            reasons.append(library.errorString());
            continue;
        }
        MpvLibrary functions;
        QStringList missing;
// Resolves mpv_<name> into the member of the same name, collecting every missing symbol instead of
// stopping at the first, so one reason names them all.
#define KIOSK_MPV_RESOLVE(name)                                                                                       \
    functions.name = reinterpret_cast<decltype(functions.name)>(library.resolve("mpv_" #name));                       \
    if (!functions.name)                                                                                              \
        missing.append(QStringLiteral("mpv_" #name));
        KIOSK_MPV_FUNCTIONS(KIOSK_MPV_RESOLVE)
#undef KIOSK_MPV_RESOLVE
        if (!missing.isEmpty()) {
            reasons.append(QStringLiteral("%1 lacks %2").arg(library.fileName(), missing.join(QStringLiteral(", "))));
            library.unload();
            continue;
        }
        // Called only once every function has resolved, since client_api_version is itself one of
        // them. A library reporting 0x20003 against headers of major 1 gives the reason "... has
        // client API 2.3, this program needs 1.x".
        const unsigned long version = functions.client_api_version();
        if (apiMajor(version) != apiMajor(MPV_CLIENT_API_VERSION)) {
            reasons.append(QStringLiteral("%1 has client API %2.%3, this program needs %4.x")
                               .arg(library.fileName())
                               .arg(apiMajor(version))
                               .arg(version & 0xffff)
                               .arg(apiMajor(MPV_CLIENT_API_VERSION)));
            library.unload();
            continue;
        }
        // QLibrary unloads on unload() only; leaving it loaded is the point.
        if (error)
            error->clear();
        // On success the reasons gathered from earlier names are dropped, and any old text in
        // error is cleared.
        return functions;
    }
    if (error)
        *error = QStringLiteral("libmpv cannot be loaded: %1").arg(reasons.join(QStringLiteral("; ")));
    return std::nullopt;
}

const MpvLibrary *MpvLibrary::shared(QString *error)
{
    struct Opened {
        std::optional<MpvLibrary> library;
        QString error;
    };
    // A function's static is made once, under a lock, whichever thread comes first.
    static const Opened opened = [] {
        Opened o;
        // Runs once, so later callers get the same pointer or the same error text, and a failed
        // open is never retried.
        o.library = open(defaultFileNames(), &o.error);
        return o;
    }();
    if (error)
        *error = opened.error;
    // The pointer refers into the static, so it stays valid for the rest of the process.
    return opened.library ? &*opened.library : nullptr;
}
