#pragma once

#include <QString>

// Takes a secret out of a text that may reach a person or a log: every
// occurrence of `secret` itself (when not empty) and the value of every
// "token=" parameter, as in an address that carries the token in its query.
QString redactSecret(QString text, const QString &secret);
