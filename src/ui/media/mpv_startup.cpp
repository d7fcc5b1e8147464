/*
 * Opens libmpv on a worker thread from construction, but holds back creating a test player until
 * startPlayer sets the C numeric locale and signals. finish then joins the thread and reports
 * whether a quiet player with no video or audio output could initialise.
 */
#include "ui/media/mpv_startup.h"

#include "ui/media/library_preload.h"
#include "ui/media/mpv_library.h"
#include "ui/media/mpv_runtime.h"

MpvStartup::MpvStartup(Opener open)
{
    // The default opener first preloads libmpv's dependencies leaf first, then opens the shared
    // library, which fills the given error string.
    if (!open) {
        open = [](QString *error) {
            LibraryPreload::open(MpvLibrary::defaultFileNames().constFirst());
            return MpvLibrary::shared(error);
        };
    }
    // The thread captures this, so the destructor's call to finish joins it before any member goes
    // away.
    m_thread = std::thread([this, open = std::move(open)] { run(open); });
}

MpvStartup::~MpvStartup()
{
    finish();
}

void MpvStartup::startPlayer()
{
    std::lock_guard lock(m_mutex);
    // A second call, such as finish after an explicit startPlayer, neither resets the locale nor
    // signals again.
    if (m_startPlayer)
        return;
    // The locale is set before the flag releases the worker, so its mpv.create already runs under
    // the C numeric locale.
    MpvRuntime::useCNumericLocale();
    m_startPlayer = true;
    m_playerAllowed.notify_one();
}

bool MpvStartup::finish(QString *error)
{
    startPlayer();
    if (m_thread.joinable())
        m_thread.join();
    if (error)
        *error = m_error;
    return m_ok;
}

void MpvStartup::run(const Opener &open)
{
    QString error;
    const MpvLibrary *mpv = open(&error);
    {
        std::unique_lock lock(m_mutex);
        // The worker waits here even when opening failed, so m_error is only written after
        // startPlayer. finish reads it after the join.
        m_playerAllowed.wait(lock, [this] { return m_startPlayer; });
    }
    if (!mpv) {
        m_error = error;
        return;
    }
    probe(*mpv);
}

void MpvStartup::probe(const MpvLibrary &mpv)
{
    mpv_handle *player = mpv.create();
    if (!player) {
        m_error = QStringLiteral("libmpv could not create a player (out of memory or a non-C numeric locale)");
        return;
    }
    // Quiet like every player, and it opens no device: only the core starts.
    // Without mpv's own scripts it neither starts Lua nor reads the fonts.
    MpvRuntime::keepQuiet(mpv, player);
    mpv.set_option_string(player, "vo", "null");
    mpv.set_option_string(player, "ao", "null");
    const int status = mpv.initialize(player);
    // The player is destroyed straight away whatever happened: only the status from initialize
    // decides success.
    mpv.terminate_destroy(player);
    if (status < 0) {
        m_error = QStringLiteral("libmpv could not start a player: %1").arg(QString::fromUtf8(mpv.error_string(status)));
        return;
    }
    m_ok = true;
}
