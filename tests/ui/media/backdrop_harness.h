#pragma once

#include "live_control_fixture.h"
#include "ui/media/backdrop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVBoxLayout>

#include <memory>

// A kiosk booted against a local Control, with a backdrop on screen. The
// backdrop keeps time on a clock of its own, so the controller's 15-second
// refresh never restarts the slideshow behind a test's back.
struct BackdropHarness {
    static inline const QString token = QStringLiteral("Kt-93f1c2");

    ManualScheduler clock;
    ManualScheduler slides;
    MemoryTokenStore tokens;
    LiveControlFixture control;
    std::unique_ptr<KioskController> controller;
    std::unique_ptr<Backdrop> backdrop;

    static QByteArray config(const QJsonObject &background)
    {
        QJsonObject obj{{"gym_name", "Iron Temple"}, {"language", "en"}};
        for (auto it = background.begin(); it != background.end(); ++it)
            obj.insert(it.key(), it.value());
        return QJsonDocument(obj).toJson(QJsonDocument::Compact);
    }
    static QJsonObject photos(const QStringList &names, int interval = 8)
    {
        return {{"background_mode", "photos"},
                {"background_photos", QJsonArray::fromStringList(names)},
                {"background_interval", interval}};
    }
    static QJsonObject video(const QString &name)
    {
        return {{"background_mode", "video"}, {"background_video", name}};
    }
    static QJsonObject none() { return {{"background_mode", "none"}}; }

    // Boots with `background` as Control's appearance; the backdrop is not
    // created yet.
    void boot(const QJsonObject &background)
    {
        control.setConfig(FakeReply::json(200, config(background)));
        LiveControlFixture::storeSettings({{"control_url", control.server.url().toString()}, {"setup_done", true}});
        tokens.reachable = true;
        tokens.token = token;
        controller = std::make_unique<KioskController>(clock, KioskController::Options{&tokens, {}});
        runTask(controller->boot());
    }

    // A backdrop of `size` shown as a window of its own, with content on top.
    Backdrop &show(QSize size = {320, 240})
    {
        backdrop = std::make_unique<Backdrop>(*controller, slides);
        backdrop->resize(size);
        backdrop->show();
        return *backdrop;
    }

    // Control now answers with `background`, and the kiosk refreshes.
    void change(const QJsonObject &background)
    {
        control.setConfig(FakeReply::json(200, config(background)));
        runTask(controller->refresh());
    }

    // Requests whose path (query left out) is `path`.
    QList<RecordedRequest> requestsFor(const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &r : control.server.requests()) {
            if (r.target.section(QLatin1Char('?'), 0, 0) == path)
                found.append(r);
        }
        return found;
    }
};
