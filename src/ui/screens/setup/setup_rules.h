#pragma once

#include "core/config/kiosk_settings.h"

#include <QString>

#include <exception>
#include <optional>

class Strings;
struct ControlHealth;
struct PreviewData;

// What the setup screen decides without looking at a widget: whether the
// form may be saved, what it saves, and the words its tests and its lock
// show.
namespace SetupRules {

// What the staff filled in, as typed.
struct Form {
    QString newPin;
    QString address;
    QString token;
    bool demo = false;
    bool preview = false;
    // Opened by staff over a set-up kiosk: an empty new PIN keeps the one
    // in force. On first run a PIN must be chosen.
    bool emptyPinKeeps = false;
};

// An http or https address with a host, after trimming.
bool urlLooksRight(const QString &address);

// Whether the token can travel in an HTTP header: no line break or other
// control character, which would end the header and start another.
bool tokenFitsHeader(const QString &token);

// The translation key of the first rule the form breaks, in the order the
// staff read the form; absent when it may be saved.
std::optional<QString> firstError(const Form &form);

// The settings to save: the form over `current`, whose language and theme
// choices stay, with setup marked done.
KioskSettings settingsToSave(const KioskSettings &current, const Form &form);

// "Connected to Korvane Control · v3.1 · kiosk on · terminal online"
QString controlReached(const Strings &t, const ControlHealth &health);
// "Preview loaded from … · Iron Temple · 3 memberships, 2 products"
QString previewLoaded(const Strings &t, const PreviewData &preview);
// A failed test: Control's own message after a colon, or what kind of
// failure it was in brackets ("connection refused", "time-out").
QString testFailed(const Strings &t, std::exception_ptr failure);

// "30 seconds", "2 minutes": a wait rounded up to whole seconds under a
// minute, else to whole minutes.
QString waitWords(const Strings &t, qint64 ms);

} // namespace SetupRules
