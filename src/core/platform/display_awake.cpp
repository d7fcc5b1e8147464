/*
 * Holds a keep-the-display-on request for the object's lifetime. The constructor asks the platform
 * and records whether it agreed, the destructor withdraws only a request that was granted, and
 * held() reports the recorded answer. Each platform's Platform struct keeps just what the
 * withdrawal needs.
 */
#include "core/platform/display_awake.h"

#include <QtGlobal>

#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>

struct DisplayAwake::Platform {
    bool held = false;
};

DisplayAwake::DisplayAwake(const QString &) : m_platform(std::make_unique<Platform>())
{
    // SetThreadExecutionState returns the previous state, or zero on failure. The request belongs
    // to the calling thread, and the reason text goes unused here.
    m_platform->held = SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) != 0;
}

DisplayAwake::~DisplayAwake()
{
    if (m_platform->held)
        SetThreadExecutionState(ES_CONTINUOUS);
}

#else
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace {
const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
} // namespace

struct DisplayAwake::Platform {
    // The cookie Inhibit answers with; UnInhibit needs it back, and while it is empty there is
    // nothing to withdraw.
    std::optional<uint> cookie;
};

DisplayAwake::DisplayAwake(const QString &reason) : m_platform(std::make_unique<Platform>())
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusInterface saver(service, path, service, bus);
    if (!saver.isValid())
        return;
    const QDBusReply<uint> reply = saver.call(QStringLiteral("Inhibit"), QCoreApplication::applicationName(), reason);
    if (reply.isValid())
        m_platform->cookie = reply.value();
}

DisplayAwake::~DisplayAwake()
{
    if (!m_platform->cookie)
        return;
    QDBusInterface saver(service, path, service, QDBusConnection::sessionBus());
    if (saver.isValid())
        saver.call(QDBus::NoBlock, QStringLiteral("UnInhibit"), *m_platform->cookie);
}
#endif

bool DisplayAwake::held() const
{
#ifdef Q_OS_WIN
    return m_platform->held;
#else
    return m_platform->cookie.has_value();
#endif
}
