#pragma once

#include "core/api/failure_text.h"

#include <QCoro/QCoroTask>
#include <QDebug>
#include <QPointer>

#include <optional>

// Service calls the kiosk can do without: a failure becomes a "control: "
// debug line and an absent result. The controller's rooms inherit them, so
// every room logs a failed call in the same words.
class SafeCalls {
protected:
    template <typename T>
    static QCoro::Task<std::optional<T>> _safe(QCoro::Task<T> call)
    {
        try {
            // A named local: g++ 12 mishandles a co_await inside co_return.
            T value = co_await std::move(call);
            co_return std::optional<T>(std::move(value));
        } catch (...) {
            qDebug().noquote() << QStringLiteral("control: ") + failureText(std::current_exception());
        }
        co_return std::nullopt;
    }

    // _safe for a call without a value: true when it succeeded.
    static QCoro::Task<bool> _safeVoid(QCoro::Task<void> call)
    {
        try {
            co_await std::move(call);
            co_return true;
        } catch (...) {
            qDebug().noquote() << QStringLiteral("control: ") + failureText(std::current_exception());
        }
        co_return false;
    }
};

// Taken before an await and asked after it: whether what the await was for
// is still wanted. The room must still live and not be disposed, and the
// generation it was taken in must still be current. An answer whose guard no
// longer holds is dropped whole, flags included: they belong to whoever came
// since.
template <typename Room>
class AwaitGuard {
public:
    AwaitGuard(Room *room, quint64 Room::*generation)
        : m_room(room), m_generation(generation), m_taken(room->*generation)
    {
    }
    bool holds() const { return m_room && !m_room->disposed() && m_room->*m_generation == m_taken; }

private:
    QPointer<Room> m_room;
    quint64 Room::*m_generation;
    quint64 m_taken;
};
