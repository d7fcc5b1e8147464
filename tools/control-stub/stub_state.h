#pragma once

#include "core/api/demo_control_client.h"
#include "stub_faults.h"
#include "stub_stats.h"

#include <QString>

#include <optional>

// Everything the stand-in must still know after a restart: the demo's order
// and how far its payment had come, the counters, and the switches. The
// token is not part of it; it comes from the command line each time.
struct StubState {
    DemoControlClient::Snapshot demo;
    StubStats stats;
    StubFaults faults;

    Json toJson() const;
    // Fails with JsonTypeError or FaultsError on a document toJson did not write.
    static StubState fromJson(const Json &obj);
};

// The file a StubState lives in. Every save replaces the file whole, so a
// crash in the middle of a write leaves the previous state readable.
class StubStateFile {
public:
    explicit StubStateFile(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }
    // Nothing when there is no file yet; fails with a readable message in
    // `error` when the file exists but cannot be read as a state.
    std::optional<StubState> load(QString *error) const;
    bool save(const StubState &state, QString *error) const;

private:
    QString m_path;
};
