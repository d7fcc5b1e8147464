#pragma once

// What a page costs to come up: building it and painting its first frame in
// a themed window of the kiosk's screen size, as the shell gives it.

#include "figures.h"
#include "core/state/kiosk_controller.h"
#include "core/theme/kiosk_theme.h"
#include "ui/theming/theme_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

inline constexpr QSize kioskScreen(1920, 1080);

// The folder of `--png DIR` on the command line, made if missing; empty
// without the option.
inline QString pngFolder(const QStringList &args)
{
    const qsizetype i = args.indexOf(QStringLiteral("--png"));
    if (i < 0 || i + 1 >= args.size())
        return {};
    QDir().mkpath(args[i + 1]);
    return args[i + 1];
}

struct PageTiming {
    double build = 0; // the page's constructor and whatever set-up its maker does
    double paint = 0; // show and the first frame
    double total() const { return build + paint; }
};

// The root a page lives in: the kiosk theme of the controller's appearance
// (built once per kiosk, not per page), the screen's size, a layout for the page.
inline std::unique_ptr<QWidget> themedRoot(const KioskController &controller, QSize size = kioskScreen)
{
    auto root = std::make_unique<QWidget>();
    root->setObjectName(QStringLiteral("kioskRoot"));
    ThemeHost::install(root.get(), KioskTheme::build(controller.styledAppearance().value()));
    root->resize(size);
    auto *layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(0, 0, 0, 0);
    return root;
}

// Shows the root with its page and paints the first frame.
inline QImage showAndPaint(QWidget &root)
{
    root.show();
    // What the event loop does before the first frame: layouts asked for
    // while showing are settled by posted events.
    QCoreApplication::sendPostedEvents();
    return root.grab().toImage();
}

using PageMaker = std::function<QWidget *(QWidget *root)>;

// One page from nothing to its first frame; the frame goes to `png` when named.
inline PageTiming timePage(const KioskController &controller, const PageMaker &make, const QString &png = {})
{
    const std::unique_ptr<QWidget> root = themedRoot(controller);
    PageTiming timing;
    QElapsedTimer clock;
    clock.start();
    root->layout()->addWidget(make(root.get()));
    timing.build = clock.nsecsElapsed() / 1e6;
    clock.restart();
    const QImage frame = showAndPaint(*root);
    timing.paint = clock.nsecsElapsed() / 1e6;
    if (!png.isEmpty())
        frame.save(png);
    return timing;
}

// Medians of many runs: each column its own middle value, so the total is
// not the sum of the other two.
struct PageMedians {
    double build = 0;
    double paint = 0;
    double total = 0;
    std::vector<double> totals; // every run's total, for the slow tail
};

// The medians of `runs` pages, after one that warms fonts and glyph caches
// as a running kiosk has them (its frame is the one written to `png`).
inline PageMedians medianPageTiming(const KioskController &controller, const PageMaker &make, int runs,
                                    const QString &png = {})
{
    timePage(controller, make, png);
    std::vector<double> build, paint, total;
    for (int i = 0; i < runs; ++i) {
        const PageTiming t = timePage(controller, make);
        build.push_back(t.build);
        paint.push_back(t.paint);
        total.push_back(t.total());
    }
    return {median(build), median(paint), median(total), total};
}
