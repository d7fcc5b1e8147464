// How long one service refresh takes end to end on loopback: health, config
// and catalogue fetched one after the other by the live client, read, and the
// service state derived, against a local HTTP server with a demo-sized
// catalogue.

#include "figures.h"
#include "fake_http_server.h"
#include "core/config/memory_token_store.h"
#include "core/state/kiosk_controller.h"
#include "task_helpers.h"
#include "temp_settings.h"
#include "core/time/manual_scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds a catalogue of six memberships (ids 1 to 6, amounts 150000 to 150005), twelve products
// (ids 100 to 111, all in category 1), one category and gift cards with two amounts, so each
// refresh reads a catalogue of a fixed size.
QByteArray catalogJson()
{
    Json memberships = Json::array();
    for (int i = 0; i < 6; ++i)
        memberships.push_back({{"id", i + 1}, {"name", "Membership"}, {"amount", 150000 + i}});
    Json products = Json::array();
    for (int i = 0; i < 12; ++i)
        products.push_back({{"id", 100 + i}, {"name", "Product"}, {"amount", 30000}, {"category_id", 1}});
    Json catalog = {{"memberships", memberships},
                    {"products", products},
                    {"categories", Json::array({{{"id", 1}, {"name", "Drinks"}}})},
                    {"gift_cards", {{"enabled", true}, {"amounts", {100000, 200000}}}}};
    return JsonRead::dump(catalog);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TempSettings settingsFolder;
    MemoryTokenStore tokens;
    tokens.token = QStringLiteral("bench-token");

    FakeHttpServer server;
    server.route("GET", "/health", FakeReply::json(200, R"({"kiosk_enabled":true,"terminal":"online"})"));
    server.route("GET", "/config", FakeReply::json(200, R"({"gym_name":"Bench Gym","idle_seconds":90})"));
    server.route("GET", "/catalog", FakeReply::json(200, catalogJson()));
    server.route("GET", "/orders/current", FakeReply::noContent());

    ManualScheduler clock;
    KioskController controller(clock, {&tokens, {}});
    KioskSettings settings;
    settings.controlUrl = server.url().toString();
    settings.token = tokens.token.value();
    settings.setupDone = true;
    // Saving settings that point at the fake server must leave the controller ready; otherwise the
    // timed refreshes would measure failing requests, so the bench stops and prints the
    // controller's message.
    runTask(controller.saveSettings(settings));
    if (controller.serviceState() != ServiceState::ready) {
        std::fprintf(stderr, "refresh did not reach ready: %s\n", qPrintable(controller.serviceMessage()));
        return 1;
    }

    // The first argument sets the number of timed rounds; without one, 200 rounds are run.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    // Twenty untimed refreshes come first, so the timed rounds do not include the costs of the
    // first requests.
    for (int i = 0; i < 20; ++i)
        runTask(controller.refresh());

    std::vector<double> ms;
    ms.reserve(rounds);
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        // The timer restarts each round, so each entry holds one refresh from start to finished
        // task.
        timer.start();
        runTask(controller.refresh());
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    printFigure("refresh on loopback, 3 GETs", ms, "ms");
    // printFigure gets the times in run order; sorting comes after. With 200 rounds the median is
    // ms[100] and p90 is ms[180].
    std::sort(ms.begin(), ms.end());
    std::printf("refresh on loopback (3 sequential GETs), %d rounds: median %.3f ms, p90 %.3f ms, min %.3f ms\n",
                rounds, ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.front());
    return 0;
}
