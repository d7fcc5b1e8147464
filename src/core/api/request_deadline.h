#pragma once

#include "core/api/control_errors.h"

#include <QString>

#include <chrono>
#include <optional>

class QNetworkReply;

// The time limit of one HTTP request, and what a request that got no usable
// answer failed with; shared by the clients of Control and of the cloud
// portal.
//
// The limit is on the whole request, from sending it to the last byte of the
// reply. QNetworkRequest's transfer time-out is not: it only fires after that
// long without a single byte, so a server that sends one now and then holds
// the kiosk for as long as it likes.
namespace RequestDeadline {

// Aborts `reply` when it has not finished within `limit`.
void arm(QNetworkReply *reply, std::chrono::milliseconds limit);

// "No answer from <party> within <limit in seconds> s"
QString noAnswerText(const QString &party, std::chrono::milliseconds limit);

// Why a finished reply is no usable HTTP answer: absent when a status line
// came and the reply ended normally. A reply that ran out of time fails with
// TransportError of kind timeout and noAnswerText; anything else below HTTP
// (no connection, refused, reset, TLS, proxy) with kind network and Qt's text.
std::optional<TransportError> failureOf(const QNetworkReply &reply, const QString &party,
                                        std::chrono::milliseconds limit);

} // namespace RequestDeadline
