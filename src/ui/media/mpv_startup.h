#pragma once

#include <QString>

#include <functional>
#include <thread>

struct MpvLibrary;

// The video back end started beside the first page rather than before it.
// Opening libmpv maps some two hundred libraries, which takes about as long
// as building the first page, so it runs on a thread of its own meanwhile.
//
// Make it once QApplication exists: the application sets the process's locale
// from the environment as it starts, and a player needs the numeric locale
// "C", which construction sets. It must not start earlier either: the system
// loader maps one library at a time, and the toolkit's own plugins, loaded as
// the application starts, would wait behind libmpv.
class MpvStartup {
public:
    // How the library is opened; tests name one that cannot be.
    using Opener = std::function<const MpvLibrary *(QString *error)>;

    // Sets the numeric locale and starts opening libmpv and a probe player.
    explicit MpvStartup(Opener open = {});
    ~MpvStartup();
    MpvStartup(const MpvStartup &) = delete;
    MpvStartup &operator=(const MpvStartup &) = delete;

    // Waits for the thread. True when libmpv opened and a player started;
    // otherwise false, and `error` (when given) says why.
    bool finish(QString *error = nullptr);

private:
    void run(const Opener &open);

    bool m_ok = false;
    QString m_error;
    std::thread m_thread;
};
