#pragma once

#include "core/api/json_read.h"

#include <QByteArray>
#include <QString>

#include <optional>

// How the kiosk reads Control's HTTP replies, apart from any transport.

// The body as text in the character set that the Content-Type names, UTF-8
// when it names none (JSON is UTF-8 unless told otherwise; reading it as
// ISO-8859-1 would garble Cyrillic names). Absent when the character set is
// unknown or the bytes are not valid in it.
std::optional<QString> decodeBodyText(const QByteArray &body, const QByteArray &contentType);

// The body parsed as JSON; absent when it is not readable text or not JSON.
std::optional<Json> parseBody(const QByteArray &body, const QByteArray &contentType);

// "Unexpected reply from Control (HTTP <status>)"
QString unexpectedReplyText(int status);

// A reply turned into its JSON object: 204 is an empty object (the body is
// not looked at); a body that is not a JSON object fails with ControlException
// "Unexpected reply from Control (HTTP <status>)", whatever the status; a
// status of 400 or above fails with ControlException carrying Control's
// "message", else "HTTP <status>".
Json decodeReply(int status, const QByteArray &contentType, const QByteArray &body);
