#pragma once

#include "core/api/control_errors.h"

#include <QString>

#include <exception>
#include <optional>

// Where the tests' portal serves the kiosk preview.
inline const QString previewPath = QStringLiteral("/api/kiosk/preview");

// What a call to the preview client ended with: whether it failed as Control
// refusing (ControlException, with its status), and the failure's text.
struct Failure {
    bool control = false;
    QString message;
    std::optional<int> status;
};

inline Failure failureOf(std::exception_ptr failure)
{
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const ControlException &e) {
        return {true, e.message(), e.statusCode()};
    } catch (const std::exception &e) {
        return {false, QString::fromUtf8(e.what()), std::nullopt};
    }
}
