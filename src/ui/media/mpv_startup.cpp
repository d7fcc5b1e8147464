#include "mpv_startup.h"

#include "mpv_library.h"
#include "mpv_runtime.h"

MpvStartup::MpvStartup(Opener open)
{
    if (!open)
        open = [](QString *error) { return MpvLibrary::shared(error); };
    MpvRuntime::useCNumericLocale();
    m_thread = std::thread([this, open = std::move(open)] { run(open); });
}

MpvStartup::~MpvStartup()
{
    finish();
}

bool MpvStartup::finish(QString *error)
{
    if (m_thread.joinable())
        m_thread.join();
    if (error)
        *error = m_error;
    return m_ok;
}

void MpvStartup::run(const Opener &open)
{
    const MpvLibrary *mpv = open(&m_error);
    if (!mpv)
        return;
    mpv_handle *probe = mpv->create();
    if (!probe) {
        m_error = QStringLiteral("libmpv could not create a player (out of memory or a non-C numeric locale)");
        return;
    }
    // Quiet like every player, and it opens no device: only the core starts.
    // Without mpv's own scripts it neither starts Lua nor reads the fonts.
    MpvRuntime::keepQuiet(*mpv, probe);
    mpv->set_option_string(probe, "vo", "null");
    mpv->set_option_string(probe, "ao", "null");
    const int status = mpv->initialize(probe);
    mpv->terminate_destroy(probe);
    if (status < 0) {
        m_error = QStringLiteral("libmpv could not start a player: %1").arg(QString::fromUtf8(mpv->error_string(status)));
        return;
    }
    m_error.clear();
    m_ok = true;
}
