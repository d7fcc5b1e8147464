#pragma once

#include "core/api/control_errors.h"
#include "core/api/json_read.h"
#include "core/api/profile.h"

#include <QString>

#include <exception>
#include <optional>

// What a client call ended with, in a form that test tables compare:
// kind "none", "control", "timeout", "network", "format", "rejected" or
// "other", the failure's text and, for ControlException, its status.
struct ClientFailure {
    QString kind;
    QString text;
    std::optional<int> status;

    static ClientFailure of(std::exception_ptr failure)
    {
        if (!failure)
            return {QStringLiteral("none"), {}, std::nullopt};
        try {
            std::rethrow_exception(failure);
        } catch (const ControlException &e) {
            return {QStringLiteral("control"), e.message(), e.statusCode()};
        } catch (const TransportError &e) {
            return {e.isTimeout() ? QStringLiteral("timeout") : QStringLiteral("network"),
                    e.message(), std::nullopt};
        } catch (const ProfileRejected &e) {
            return {QStringLiteral("rejected"), e.reason(), std::nullopt};
        } catch (const JsonTypeError &e) {
            return {QStringLiteral("format"), QString::fromUtf8(e.what()), std::nullopt};
        } catch (const std::exception &e) {
            return {QStringLiteral("other"), QString::fromUtf8(e.what()), std::nullopt};
        }
    }
};
