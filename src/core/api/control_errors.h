#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <string>

// A request that Control (or the service standing in for it) answered with a
// failure, or with a reply the kiosk cannot read.
class ControlException : public std::exception {
public:
    explicit ControlException(QString message, std::optional<int> statusCode = std::nullopt)
        : m_message(std::move(message)), m_statusCode(statusCode), m_what(m_message.toStdString())
    {
    }

    const QString &message() const { return m_message; }
    std::optional<int> statusCode() const { return m_statusCode; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::optional<int> m_statusCode;
    std::string m_what;
};

// A request that never got a usable answer: no connection, reset, refused, or
// no reply in time. Kept apart from ControlException so that callers can tell
// "Control said no" from "Control was not there".
class TransportError : public std::exception {
public:
    enum class Kind { network, timeout };

    // `cause`: what went wrong in a few plain words ("connection refused",
    // "host not found", "time-out"), for staff checking a connection; empty
    // where there is nothing better to say than the message.
    TransportError(Kind kind, QString message, QString cause = {})
        : m_kind(kind), m_message(std::move(message)), m_cause(std::move(cause)), m_what(m_message.toStdString())
    {
    }

    Kind kind() const { return m_kind; }
    bool isTimeout() const { return m_kind == Kind::timeout; }
    const QString &message() const { return m_message; }
    const QString &cause() const { return m_cause; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    Kind m_kind;
    QString m_message;
    QString m_cause;
    std::string m_what;
};
