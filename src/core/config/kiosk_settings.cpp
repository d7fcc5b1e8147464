#include "core/config/kiosk_settings.h"

#include "core/config/owner_only_file.h"
#include "core/config/staff_pin.h"
#include "core/config/token_store.h"

#include <QDebug>
#include <QSettings>

namespace {

namespace key {
const QString controlUrl = QStringLiteral("control_url");
const QString token = QStringLiteral("token");
const QString demo = QStringLiteral("demo");
const QString preview = QStringLiteral("preview");
const QString staffPin = QStringLiteral("staff_pin");
const QString language = QStringLiteral("language");
const QString themeMode = QStringLiteral("theme_mode");
const QString setupDone = QStringLiteral("setup_done");
const QString pinFailures = QStringLiteral("pin_failures");
const QString pinLockedUntil = QStringLiteral("pin_locked_until");
} // namespace key

// The file holds the staff PIN's hash (four digits fall to a search in
// minutes) and, without a credential store, the token: it is the kiosk
// account's alone, whatever the umask or an older installation left.
// QSettings rewrites it through a new file that takes the old one's rights,
// so a file made owner-only before the first write stays so; a file it
// creates itself would take the umask's. Where the settings live in the
// Windows registry there is no file, and the key is the user's already.
// Whatever writes the settings opens them this way.
struct OwnerOnlyStore : QSettings {
    OwnerOnlyStore() : QSettings(QStringLiteral("Korvane"), QStringLiteral("Kiosk")) { restrictToOwner(*this); }
};

std::optional<QString> readText(const QSettings &store, const QString &name)
{
    if (!store.contains(name))
        return std::nullopt;
    return store.value(name).toString();
}

// An INI file hands truth values back as text and the registry may hold
// numbers; a value that is no truth value at all counts as missing.
std::optional<bool> readTruth(const QSettings &store, const QString &name)
{
    const QVariant value = store.value(name);
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    for (const QStringView word : {u"true", u"1", u"yes", u"on"}) {
        if (text == word)
            return true;
    }
    for (const QStringView word : {u"false", u"0", u"no", u"off"}) {
        if (text == word)
            return false;
    }
    return std::nullopt;
}

// A value that is neither a derivation nor a plain PIN would lock the staff
// out of setup for good, so it counts as never saved.
QString readStaffPin(const QSettings &store)
{
    const auto pin = readText(store, key::staffPin);
    if (pin && (StaffPin::isDerivation(*pin) || StaffPin::isPlain(*pin)))
        return *pin;
    return KioskSettings{}.staffPin;
}

void reportTokenInFile(const QString &reason)
{
    qDebug().noquote() << QStringLiteral(
                              "settings: no credential store reachable (%1); the kiosk token is "
                              "kept in the settings file, readable by its owner only")
                              .arg(reason);
}

QString withTrailingSlash(QString url)
{
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

void writeOptional(QSettings &store, const QString &name, const std::optional<QString> &value)
{
    if (value)
        store.setValue(name, *value);
    else
        store.remove(name);
}

QCoro::Task<void> saveValues(KioskSettings settings, TokenStore *tokens)
{
    // Before the first value: QSettings may write the file on its own from
    // the event loop while the token store is waited on.
    OwnerOnlyStore store;
    store.setValue(key::controlUrl, withTrailingSlash(settings.controlUrl));

    // A token that could not be read is still in the credential store;
    // saving the empty text in its place would throw it away.
    const bool keepStoredToken = settings.tokenUnknown && settings.token.isEmpty();
    bool tokenInFile = false;
    if (!keepStoredToken) {
        TokenStore::Result stored;
        if (settings.token.isEmpty())
            stored = co_await tokens->remove();
        else
            stored = co_await tokens->write(settings.token);
        tokenInFile = stored.status == TokenStore::Status::unreachable;
        if (tokenInFile) {
            store.setValue(key::token, settings.token);
            reportTokenInFile(stored.reason);
        } else {
            store.remove(key::token);
        }
    }

    store.setValue(key::demo, settings.demo);
    store.setValue(key::preview, settings.preview);
    store.setValue(key::staffPin, StaffPin::isDerivation(settings.staffPin)
                                      ? settings.staffPin
                                      : StaffPin::derive(settings.staffPin));
    store.setValue(key::setupDone, settings.setupDone);
    writeOptional(store, key::language, settings.languageOverride);
    writeOptional(store, key::themeMode, settings.themeOverride);

    store.sync();
    if (store.status() != QSettings::NoError)
        throw SettingsWriteError(
            QStringLiteral("The settings could not be written to %1.").arg(store.fileName()).toStdString());
    // Again after the write: the rights may have been widened by hand while
    // the token store was waited on.
    restrictToOwner(store);
}

} // namespace

bool KioskSettings::configured() const
{
    return demo || preview || !token.isEmpty();
}

bool KioskSettings::pinMatches(const QString &typed) const
{
    return StaffPin::matches(staffPin, typed);
}

KioskSettings KioskSettings::withStaffPin(const QString &plain) const
{
    KioskSettings copy = *this;
    copy.staffPin = StaffPin::derive(plain);
    return copy;
}

QCoro::Task<KioskSettings> KioskSettings::load(TokenStore &tokens)
{
    // A kiosk that is never set up again must not keep a file that an older
    // installation left readable by everyone.
    OwnerOnlyStore store;
    KioskSettings settings;
    if (const auto url = readText(store, key::controlUrl))
        settings.controlUrl = *url;
    settings.demo = readTruth(store, key::demo).value_or(false);
    settings.preview = readTruth(store, key::preview).value_or(false);
    settings.staffPin = readStaffPin(store);
    settings.languageOverride = readText(store, key::language);
    settings.themeOverride = readText(store, key::themeMode);
    // Every save writes "demo", so settings saved before "setup_done" existed
    // belong to a kiosk that was set up.
    settings.setupDone = readTruth(store, key::setupDone).value_or(store.contains(key::demo));
    settings.pinFailures = qMax(0, store.value(key::pinFailures, 0).toInt());
    if (const auto until = readText(store, key::pinLockedUntil)) {
        const QDateTime end = QDateTime::fromString(*until, Qt::ISODateWithMs);
        if (end.isValid())
            settings.pinLockedUntil = end;
    }

    if (store.contains(key::token)) {
        // Left by an older installation or by a save while no credential
        // store answered: either way the newest token there is.
        const QString fileToken = store.value(key::token).toString();
        TokenStore::Result moved;
        if (fileToken.isEmpty())
            moved = co_await tokens.remove();
        else
            moved = co_await tokens.write(fileToken);
        if (moved.status == TokenStore::Status::unreachable) {
            reportTokenInFile(moved.reason);
        } else {
            store.remove(key::token);
            store.sync();
        }
        settings.token = fileToken;
    } else {
        const TokenStore::Result found = co_await tokens.read();
        if (found.status == TokenStore::Status::ok)
            settings.token = found.token;
        else if (found.status == TokenStore::Status::unreachable) {
            settings.tokenUnknown = true;
            qDebug().noquote() << QStringLiteral("settings: the kiosk token could not be read (%1)")
                                      .arg(found.reason);
        }
    }
    co_return settings;
}

void KioskSettings::storePinLockout(int failures, const std::optional<QDateTime> &until)
{
    OwnerOnlyStore store;
    store.setValue(key::pinFailures, failures);
    writeOptional(store, key::pinLockedUntil,
                  until ? std::optional<QString>(until->toUTC().toString(Qt::ISODateWithMs)) : std::nullopt);
    store.sync();
    // Not being able to keep the count only costs the lock-out across a
    // restart; the running kiosk keeps it all the same.
    if (store.status() != QSettings::NoError)
        qDebug().noquote() << QStringLiteral("settings: the staff PIN lock-out could not be written to %1")
                                  .arg(store.fileName());
}

QCoro::Task<KioskSettings> KioskSettings::load()
{
    return load(TokenStore::system());
}

QCoro::Task<void> KioskSettings::save(TokenStore &tokens) const
{
    // The coroutine gets its own copy: the caller's value may change or go
    // away while the token store is being waited on.
    return saveValues(*this, &tokens);
}

QCoro::Task<void> KioskSettings::save() const
{
    return save(TokenStore::system());
}
