/*
 * Derives, parses and checks staff PIN texts of the form scheme$iterations$salt$hash. derive()
 * draws a random salt and runs PBKDF2-SHA256. matches() parses a stored text back into its parts,
 * derives the typed PIN again with the stored salt and work factor, and compares the two hashes in
 * constant time. A stored value that does not parse but is 4 to 8 digits counts as a plain legacy
 * PIN; both sides are then hashed with SHA-256 before they are compared.
 */
#include "core/config/staff_pin.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <array>
#include <optional>

namespace StaffPin {
namespace {

constexpr QLatin1StringView scheme("pbkdf2-sha256");
constexpr int saltBytes = 16;
constexpr int hashBytes = 32;
// A stored work factor above this is treated as damage: checking it would
// freeze the setup screen for minutes.
constexpr int maxIterations = 2'000'000;

struct Derivation {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// Rejects text with characters outside base64 as well as text that decodes to nothing, so a parsed
// salt or hash is never empty.
std::optional<QByteArray> decodeBase64(const QString &text)
{
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return *decoded;
}

std::optional<Derivation> parse(const QString &text)
{
    // A well-formed text splits into exactly four parts, because base64 has no dollar sign; any
    // other count fails the parse.
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != scheme)
        return std::nullopt;
    bool ok = false;
    const int rounds = parts[1].toInt(&ok);
    // A work factor that is not a number, is below 1 or is above maxIterations fails the parse,
    // and matches() then rejects the text, since it is not plain digits either.
    if (!ok || rounds < 1 || rounds > maxIterations)
        return std::nullopt;
    const auto salt = decodeBase64(parts[2]);
    const auto hash = decodeBase64(parts[3]);
    // The salt may be any non-empty length; only the hash must be exactly hashBytes long, which is
    // the length pbkdf2() always asks for.
    if (!salt || !hash || hash->size() != hashBytes)
        return std::nullopt;
    return Derivation{rounds, *salt, *hash};
}

QByteArray pbkdf2(const QString &plain, const QByteArray &salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, plain.toUtf8(), salt,
                                              rounds, hashBytes);
}

// Looks at every byte whatever the earlier ones were, so the time taken
// does not tell how much of a guess was right.
bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // volatile keeps every store to the accumulator, so the loop runs over all bytes even after a
    // difference has been seen.
    volatile unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference = difference | static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QByteArray sha256(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace

bool isPlain(const QString &text)
{
    if (text.size() < 4 || text.size() > 8)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool isDerivation(const QString &text)
{
    return parse(text).has_value();
}

QString derive(const QString &plain)
{
    // Four 32-bit words give the 16 salt bytes (16 / 4 = 4), filled from
    // QRandomGenerator::system().
    std::array<quint32, saltBytes / sizeof(quint32)> words;
    QRandomGenerator::system()->generate(words.begin(), words.end());
    const QByteArray salt(reinterpret_cast<const char *>(words.data()), saltBytes);
    return derive(plain, salt, iterations);
}

QString derive(const QString &plain, const QByteArray &salt, int rounds)
{
    // Salt and hash are written as standard base64, so parse() can split the result back into its
    // four parts.
    return scheme + QLatin1Char('$') + QString::number(rounds) + QLatin1Char('$')
        + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$')
        + QString::fromLatin1(pbkdf2(plain, salt, rounds).toBase64());
}

bool matches(const QString &stored, const QString &typed)
{
    // The stored text's own salt and work factor are used, so derivations made with a different
    // iteration count still check correctly.
    if (const auto derivation = parse(stored))
        return equalInConstantTime(pbkdf2(typed, derivation->salt, derivation->iterations),
                                   derivation->hash);
    // Hashing both sides first gives two 32-byte values, so a typed PIN of a different length than
    // the stored digits is still compared over every byte instead of being turned away by the size
    // check.
    if (isPlain(stored))
        return equalInConstantTime(sha256(typed), sha256(stored));
    return false;
}

} // namespace StaffPin
