#pragma once

#include "demo_harness.h"
#include "live_control_fixture.h"
#include "page_harness.h"
#include "core/config/memory_token_store.h"
#include "core/state/kiosk_controller.h"
#include "core/time/manual_scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QSettings>
#include <QThread>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// A kiosk in demo mode, booted on virtual time: ready to sell the demo
// catalogue.
inline std::unique_ptr<KioskController> bootDemoKiosk(ManualScheduler &clock, MemoryTokenStore &tokens)
{
    QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
    store.clear();
    store.setValue("demo", true);
    store.setValue("setup_done", true);
    store.sync();
    auto controller = std::make_unique<KioskController>(clock, KioskController::Options{&tokens, {}});
    finish(clock, controller->boot());
    return controller;
}

// A kiosk on a Control of the test's own on 127.0.0.1 (LiveControlFixture),
// in place of the demo. Empty JSON leaves the fixture's own answer.
struct OnControl {
    QByteArray catalog;
    QByteArray config;
    // Routes and answers beyond the catalogue and the configuration, set
    // before the kiosk boots.
    std::function<void(LiveControlFixture &)> script;
    // Settings stored beside the Control's address and "setup_done".
    QList<QPair<QString, QVariant>> settings;
};

// One page of the kiosk on screen, as a page test needs it: the virtual
// clock, the controller booted on it (demo, or a local Control), and the page
// in a themed window of the kiosk's size. The members are declared so that
// the window and page go first and the clock and Control last: the controller
// runs on them to its end.
template <typename Page>
class PageScene {
public:
    static constexpr QSize fullHd{1920, 1080};

    explicit PageScene(QSize size = fullHd) : size(size) { controller = bootDemoKiosk(clock, tokens); }
    explicit PageScene(const OnControl &on, QSize size = fullHd) : size(size)
    {
        control = std::make_unique<LiveControlFixture>();
        if (!on.catalog.isEmpty())
            control->setCatalog(FakeReply::json(200, on.catalog));
        if (!on.config.isEmpty())
            control->setConfig(FakeReply::json(200, on.config));
        if (on.script)
            on.script(*control);
        controller = control->boot(clock, tokens, on.settings);
    }
    // A kiosk the test boots itself: other options, a client of its own.
    using Boot = std::function<std::unique_ptr<KioskController>(ManualScheduler &, MemoryTokenStore &)>;
    explicit PageScene(const Boot &boot, QSize size = fullHd) : size(size) { controller = boot(clock, tokens); }
    PageScene(const PageScene &) = delete;
    PageScene &operator=(const PageScene &) = delete;
    // What the kiosk saves in the background (a switch of language or theme)
    // waits on the token store for a turn of the event loop; it ends here,
    // before the store goes with the scene.
    ~PageScene() { settle(); }

    // Builds the page inside the window, with `args` between the controller
    // and the parent as its constructor takes them (a page that takes no
    // controller gets only `args`), shows it and lets it settle. Again after
    // the page was deleted builds a new one, as the shell does on coming back.
    template <typename... Args>
    Page *show(Args &&...args)
    {
        makeWindow();
        if constexpr (std::is_constructible_v<Page, KioskController &, Args..., QWidget *>)
            return hold(new Page(*controller, std::forward<Args>(args)..., window.get()));
        else
            return hold(new Page(std::forward<Args>(args)..., window.get()));
    }
    // The same for a page the test built itself (set up before it is shown,
    // or built in a way show() does not know).
    Page *hold(Page *built)
    {
        makeWindow();
        page = window->hold(built);
        // The kiosk's window is the active one: the focus, and with it what a
        // reader or a keyboard types, goes where the page puts it.
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("window not active");
        settle();
        return page;
    }

    // The page's part named `name`, null when there is none.
    template <typename W = QWidget>
    W *find(const QString &name) const
    {
        return page->template findChild<W *>(name);
    }
    // A finger on the middle of the page's control `name`.
    void click(const QString &name) const { QTest::mouseClick(find(name), Qt::LeftButton); }
    // Whether the page's part `name` is there and shown.
    bool shown(const QString &name) const
    {
        QWidget *w = find(name);
        return w && w->isVisibleTo(page);
    }

    // Lets what the last step asked for take place: layouts, posted events,
    // and widgets deleted later (a page replacing its parts).
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Real time for what runs outside the clock (sockets, worker threads):
    // processes events until `done` holds or `ms` passed; whether it holds.
    template <typename Done>
    static bool settle(Done done, int ms = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(1);
        }
        return done();
    }

    QSize size;
    ManualScheduler clock;
    MemoryTokenStore tokens;
    std::unique_ptr<LiveControlFixture> control; // null on the demo
    std::unique_ptr<KioskController> controller;
    std::unique_ptr<ThemedWindow> window;
    QPointer<Page> page;

    // The window, made if it is not there yet: the parent of a page the
    // test builds itself, to watch it from its first event on, before hold().
    void makeWindow()
    {
        if (!window)
            window = std::make_unique<ThemedWindow>(*controller, size);
    }
};
