#pragma once

#include <QString>

#include <exception>

// The text form of a failure, as the kiosk shows it after its own message:
// Control's message, the network error, or the reason a reply did not read.
QString failureText(std::exception_ptr failure);

// The kind of a failure, for people diagnosing a connection: "control",
// "rejected", "timeout", "network" or "format".
QString failureKind(std::exception_ptr failure);
