#pragma once

#include <QByteArray>
#include <QString>

// The staff PIN guards the setup screen, where the kiosk token can be read
// and changed, so it is kept only as a salted PBKDF2-SHA256 derivation:
//
//     pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>
//
// Installations from before hashing stored the PIN itself (4 to 8 digits);
// such a value still unlocks the screen and is replaced by a derivation at
// the next save. The build's default PIN is held the same way until then.
namespace StaffPin {

// About 34 ms on one core of a current desktop PC: slow enough to
// make guessing from a copied settings file costly, fast enough that a staff
// member does not notice the check.
inline constexpr int iterations = 25000;

// True for a PIN as typed into the setup screen: 4 to 8 ASCII digits.
bool isPlain(const QString &text);

// True for a derivation text this build can check.
bool isDerivation(const QString &text);

// A fresh derivation of `plain` with a random salt.
QString derive(const QString &plain);

// The derivation of `plain` with the given salt and work factor; for tests
// and for checking a typed PIN against a stored derivation.
QString derive(const QString &plain, const QByteArray &salt, int iterations);

// Whether `typed`, exactly as typed, is the PIN that `stored` holds, either
// as a derivation or as a plain legacy PIN. Anything else matches nothing.
// The final comparison takes the same time wherever the values differ.
bool matches(const QString &stored, const QString &typed);

} // namespace StaffPin
