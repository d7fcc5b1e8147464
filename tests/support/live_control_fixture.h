/*
 * Stands up a fake Control on a local HTTP server whose health, config, catalogue and
 * current-order routes answer as a kiosk that can sell and has no order in progress. Tests swap
 * any of these answers through the setters before booting. `boot` writes settings pointing at the
 * server, fills the memory token store and boots a controller against it. `count` then tells how
 * often each target was requested.
 */
#pragma once

#include "fake_http_server.h"
#include "core/config/memory_token_store.h"
#include "core/state/kiosk_controller.h"
#include "task_helpers.h"
#include "core/time/manual_scheduler.h"

#include <QSettings>

#include <memory>

// A Control on 127.0.0.1 that answers the refresh calls of a kiosk that can
// sell, and has no order in progress unless a test says otherwise.
struct LiveControlFixture {
    static QByteArray healthy()
    {
        return R"({"version":"3.1","kiosk_enabled":true,"terminal":"online","printer":"ready"})";
    }
    static QByteArray twoMemberships()
    {
        return R"({"memberships":[{"id":1,"name":"Monthly","amount":150000},)"
               R"({"id":2,"name":"Yearly","amount":1200000}]})";
    }

    FakeHttpServer server;

    LiveControlFixture()
    {
        setHealth(FakeReply::json(200, healthy()));
        setConfig(FakeReply::json(200, R"({"gym_name":"Iron Temple","language":"en"})"));
        setCatalog(FakeReply::json(200, twoMemberships()));
        server.route("GET", "/orders/current", FakeReply::noContent());
    }
    void setHealth(const FakeReply &r) { server.route("GET", "/health", r); }
    void setConfig(const FakeReply &r) { server.route("GET", "/config", r); }
    void setCatalog(const FakeReply &r) { server.route("GET", "/catalog", r); }

    // Each recorded request whose target equals `target` exactly adds one, since the comparison's
    // bool converts to 0 or 1.
    int count(const QString &target) const
    {
        int n = 0;
        for (const RecordedRequest &r : server.requests())
            n += r.target == target;
        return n;
    }

    // Writes `values` as the whole settings store.
    static void storeSettings(const QList<QPair<QString, QVariant>> &values)
    {
        QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
        // Clearing first keeps keys left by an earlier test out of this one, and sync writes them
        // out before a controller reads them.
        store.clear();
        for (const auto &[key, value] : values)
            store.setValue(key, value);
        store.sync();
    }

    // A controller booted against this Control with the token "secret".
    std::unique_ptr<KioskController> boot(ManualScheduler &clock, MemoryTokenStore &tokens,
                                          QList<QPair<QString, QVariant>> extra = {})
    {
        QList<QPair<QString, QVariant>> values{{"control_url", server.url().toString()},
                                               {"setup_done", true}};
        // `extra` is written after the defaults, so a key in it that repeats "control_url" or
        // "setup_done" overwrites that default.
        values += extra;
        storeSettings(values);
        tokens.reachable = true;
        tokens.token = QStringLiteral("secret");
        auto controller = std::make_unique<KioskController>(clock, KioskController::Options{&tokens, {}});
        runTask(controller->boot());
        return controller;
    }
};
