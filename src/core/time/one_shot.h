#pragma once

#include <QFuture>
#include <QPromise>

// An answer that counts once, to await as a QFuture: the first settle()
// wins and later ones are dropped, and whoever awaits carries on at the next
// turn of the event loop, never inside the call that settled it. Signals can
// fire more than once for one wait (a camera that starts and then fails; a
// dialog closed by a button and then destroyed), and QCoro's await of a
// signal would be resumed twice.
template <typename T>
class OneShot {
public:
    OneShot() { m_promise.start(); }
    // Whoever still waits gets `T{}` rather than a cancelled future.
    ~OneShot() { settle(T{}); }
    OneShot(const OneShot &) = delete;
    OneShot &operator=(const OneShot &) = delete;

    QFuture<T> future() { return m_promise.future(); }
    bool settled() const { return m_settled; }

    void settle(T value)
    {
        if (m_settled)
            return;
        m_settled = true;
        m_promise.addResult(std::move(value));
        m_promise.finish();
    }

private:
    QPromise<T> m_promise;
    bool m_settled = false;
};
