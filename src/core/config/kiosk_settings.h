#pragma once

#include "build_config.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>

class TokenStore;

// The kiosk's locally stored settings, kept in QSettings("Korvane", "Kiosk")
// under "control_url", "token", "demo", "preview", "staff_pin", "language",
// "theme_mode" and "setup_done", and the staff PIN lock-out under
// "pin_failures" and "pin_locked_until". A value type: build one with designated
// initialisers and copy it freely.
//
// The token is not kept in the settings file while the operating system's
// credential store can be reached (see TokenStore); the staff PIN is kept
// only as a derivation (see StaffPin). load() and save() leave the file
// readable and writable by its owner only.
struct KioskSettings {
    QString controlUrl = QStringLiteral("http://127.0.0.1:7420/");
    QString token{};
    bool demo = false;
    bool preview = false;
    // The stored form of the staff PIN: a derivation text, or plain digits
    // for the build's default and for PINs saved by older installations.
    // Set a new PIN with withStaffPin(); check one with pinMatches().
    QString staffPin = QString::fromUtf8(BuildConfig::defaultStaffPin);
    std::optional<QString> languageOverride{};
    std::optional<QString> themeOverride{}; // "dark" or "light"
    bool setupDone = false;
    // Not stored: load() could not ask the credential store (it failed or did
    // not answer in time), so the token is not known rather than empty.
    // While it stays empty, save() leaves the stored token alone instead of
    // removing it.
    bool tokenUnknown = false;
    // Wrong staff PINs in a row and the end of the lock they earned, as the
    // last run left them ("pin_failures", "pin_locked_until" in UTC, ISO
    // 8601). Written only by storePinLockout(); save() leaves them alone.
    int pinFailures = 0;
    std::optional<QDateTime> pinLockedUntil{};

    // Some service is set up: demo, preview, or Control with a token.
    bool configured() const;

    // Whether `typed`, exactly as typed, is the staff PIN.
    bool pinMatches(const QString &typed) const;

    // A copy whose staff PIN is `plain` (the caller checks it is 4 to 8
    // digits), held as a fresh derivation.
    KioskSettings withStaffPin(const QString &plain) const;

    // Reads the settings file and the token store; each missing key takes its
    // default. A token left in the settings file is moved into the store when
    // the store can be reached. `store` must outlive the task.
    static QCoro::Task<KioskSettings> load(TokenStore &store);
    static QCoro::Task<KioskSettings> load();

    // Writes every key, the token into `store` when it can be reached, and
    // flushes the file. Saves the values as they are when called. Throws
    // SettingsWriteError when the file cannot be written. `store` must
    // outlive the task.
    QCoro::Task<void> save(TokenStore &store) const;
    QCoro::Task<void> save() const;

    // Stores the staff PIN lock-out at once, beside the other settings.
    static void storePinLockout(int failures, const std::optional<QDateTime> &until);

    bool operator==(const KioskSettings &) const = default;
};

// The settings file could not be written; the settings are not saved.
class SettingsWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
