#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct MpvLibrary;

// The video back end started beside the toolkit rather than before it.
// Opening libmpv maps some two hundred libraries, which takes about as long
// as starting the application and building the first page, so it runs on a
// thread of its own meanwhile. The libraries are opened one at a time, those
// needed by no other first (LibraryPreload), so that the toolkit's own
// plugins and threads never wait long for the system loader's lock.
//
// A player needs the numeric locale "C", and QApplication sets the process's
// locale from the environment as it starts: the probe player waits for
// startPlayer(), which is called once the application exists.
class MpvStartup {
public:
    // How the library is opened; tests name one that cannot be.
    using Opener = std::function<const MpvLibrary *(QString *error)>;

    // Starts opening libmpv.
    explicit MpvStartup(Opener open = {});
    ~MpvStartup();
    MpvStartup(const MpvStartup &) = delete;
    MpvStartup &operator=(const MpvStartup &) = delete;

    // Sets the numeric locale and lets a probe player start once libmpv is open.
    void startPlayer();

    // Waits for the thread, starting the player first if startPlayer() was not
    // called. True when libmpv opened and a player started; otherwise false,
    // and `error` (when given) says why.
    bool finish(QString *error = nullptr);

private:
    void run(const Opener &open);
    void probe(const MpvLibrary &mpv);

    std::mutex m_mutex;
    std::condition_variable m_playerAllowed;
    bool m_startPlayer = false;
    bool m_ok = false;
    QString m_error;
    std::thread m_thread;
};
