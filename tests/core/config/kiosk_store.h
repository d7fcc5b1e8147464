#pragma once

#include <QSettings>
#include <QString>

// The token the credential-store tests keep. Its characters lie outside
// base64, so they cannot turn up inside a derivation of it.
inline const QString secretToken = QStringLiteral("tok-Zq_91-secret");
// Part of the warning logged when the credential store cannot be used.
inline const QString fallbackNote = QStringLiteral("credential store");

// The kiosk's own settings store, as the kiosk opens it.
inline QSettings kioskStore()
{
    return QSettings(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
}
