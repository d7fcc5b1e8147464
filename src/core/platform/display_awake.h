#pragma once

#include <QString>

#include <memory>

// Keeps the display from blanking or locking while it lives, the way video
// players do: SetThreadExecutionState on Windows, the freedesktop
// ScreenSaver inhibitor on Linux desktops. Where neither is available it
// does nothing: a kiosk without a screen saver needs no help.
class DisplayAwake {
public:
    explicit DisplayAwake(const QString &reason);
    ~DisplayAwake();
    DisplayAwake(const DisplayAwake &) = delete;
    DisplayAwake &operator=(const DisplayAwake &) = delete;

    // Whether the platform took the request.
    bool held() const;

private:
    struct Platform;
    std::unique_ptr<Platform> m_platform;
};
