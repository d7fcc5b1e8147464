/*
 * Makes a widget cover its screen without relying on a window manager. It copies the screen's
 * geometry and requests full screen, then covers the screen again whenever that screen's geometry
 * changes or the native window moves to another screen.
 */
#include "app/full_screen.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace {

void coverScreen(QWidget *window, QScreen *screen)
{
    if (!window || !screen)
        return;
    window->setGeometry(screen->geometry());
    window->showFullScreen();
}

} // namespace

void showOnWholeScreen(QWidget *window)
{
    // The native window must exist before its screen can be followed.
    window->winId();
    QWindow *handle = window->windowHandle();

    const QPointer<QWidget> guarded(window);
    // Shared between calls of follow, so each call drops the previous screen's geometry connection
    // before making a new one; only one screen is followed at a time.
    auto followed = std::make_shared<QMetaObject::Connection>();
    const auto follow = [guarded, followed](QScreen *screen) {
        QObject::disconnect(*followed);
        if (!guarded || !screen)
            return;
        *followed = QObject::connect(screen, &QScreen::geometryChanged, guarded,
                                     [guarded, screen] { coverScreen(guarded, screen); });
        coverScreen(guarded, screen);
    };
    if (handle)
        QObject::connect(handle, &QWindow::screenChanged, window, follow);
    follow(handle && handle->screen() ? handle->screen() : QGuiApplication::primaryScreen());
}
