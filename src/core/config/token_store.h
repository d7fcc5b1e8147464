#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// Where the kiosk token lives at rest. The token is a bearer secret for
// Control, so it belongs in the operating system's credential store rather
// than in the settings file; this interface lets the settings code fall back
// when no store is reachable, and lets tests stand in for the store.
//
// An implementation must outlive every task it hands out.
class TokenStore {
public:
    enum class Status {
        ok,          // done; for read(): a token was found
        notFound,    // the store answered but holds no token
        unreachable, // no store to talk to (no back end, no session, refused)
    };

    struct Result {
        Status status = Status::ok;
        // The token read; empty unless read() found one.
        QString token;
        // Why the store could not be reached, for the log. Never the token.
        QString reason;
    };

    virtual ~TokenStore();

    virtual QCoro::Task<Result> read() = 0;
    virtual QCoro::Task<Result> write(QString token) = 0;
    // Forgets the token; notFound when there was none.
    virtual QCoro::Task<Result> remove() = 0;

    // The operating system's credential store, shared by the whole process.
    static TokenStore &system();
};
