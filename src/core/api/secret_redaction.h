#pragma once

#include <QString>

// Takes a secret out of a text that may reach a person or a log: the value of
// every "token=" parameter (as in an address that carries the token in its
// query), and every occurrence of `secret` itself. A secret shorter than 8
// characters is taken out only where it stands alone (not inside a longer
// run of letters and digits), so that it does not eat into the words of the
// message around it.
QString redactSecret(QString text, const QString &secret);
