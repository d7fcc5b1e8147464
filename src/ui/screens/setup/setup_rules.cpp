/*
 * Holds the setup screen's decisions as free functions over plain values. firstError walks a form
 * in reading order and returns a translation key. settingsToSave lays the form over the current
 * settings. The rest turn test outcomes and lockout waits into words through a Strings table.
 */
#include "ui/screens/setup/setup_rules.h"

#include "core/api/control_errors.h"
#include "core/api/control_health.h"
#include "core/api/json_read.h"
#include "core/api/preview_data.h"
#include "core/config/staff_pin.h"
#include "core/l10n/strings.h"

#include <QUrl>

namespace SetupRules {

bool urlLooksRight(const QString &address)
{
    // Surrounding spaces are trimmed first. Strict mode makes an address with stray characters
    // invalid instead of silently corrected.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool tokenFitsHeader(const QString &token)
{
    for (const QChar c : token) {
        // Tab, carriage return and line feed are in the control category. The two Unicode
        // separators are not, so they are checked by name.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

std::optional<QString> firstError(const Form &form)
{
    // When the PIN is kept, its check is skipped entirely.
    const bool keepPin = form.emptyPinKeeps && form.newPin.isEmpty();
    // The PIN is taken exactly as typed: a blank is not a digit.
    if (!keepPin && !StaffPin::isPlain(form.newPin))
        return QStringLiteral("setup_pin_invalid");
    // Only Control mode, neither demo nor preview, requires a token and an address.
    const bool control = !form.demo && !form.preview;
    const QString token = form.token.trimmed();
    if (control && token.isEmpty())
        return QStringLiteral("setup_token_required");
    // The token rides in a header in demo mode too (the backdrop's
    // requests); only preview sends none.
    if (!form.preview && !tokenFitsHeader(token))
        return QStringLiteral("setup_token_one_line");
    if (control && !urlLooksRight(form.address))
        return QStringLiteral("setup_url_invalid");
    return std::nullopt;
}

KioskSettings settingsToSave(const KioskSettings &current, const Form &form)
{
    KioskSettings next = current;
    next.controlUrl = form.address.trimmed();
    next.token = form.token.trimmed();
    next.demo = form.demo;
    next.preview = form.preview;
    next.setupDone = true;
    // With keeping on and no new PIN, the copy is returned as is, so the stored PIN stays.
    // Otherwise withStaffPin puts the typed PIN in force.
    if (form.emptyPinKeeps && form.newPin.isEmpty())
        return next;
    return next.withStaffPin(form.newPin);
}

QString controlReached(const Strings &t, const ControlHealth &health)
{
    // The version and terminal are shown as Control sent them; only kioskEnabled is turned into
    // words.
    return t.get(QStringLiteral("setup_test_ok")) + QStringLiteral(" · v") + health.version + QStringLiteral(" · ")
           + (health.kioskEnabled ? QStringLiteral("kiosk on") : QStringLiteral("kiosk off"))
           + QStringLiteral(" · terminal ") + health.terminal;
}

QString previewLoaded(const Strings &t, const PreviewData &preview)
{
    return t.get(QStringLiteral("setup_preview_ok")) + QStringLiteral(" · ") + preview.config.gymName
           + QStringLiteral(" · ") + QString::number(preview.catalog.memberships.size())
           + QStringLiteral(" memberships, ") + QString::number(preview.catalog.products.size())
           + QStringLiteral(" products");
}

QString testFailed(const Strings &t, std::exception_ptr failure)
{
    const QString fail = t.get(QStringLiteral("setup_test_fail"));
    QString kind;
    try {
        // Rethrowing is how the failure's type is learned. A ControlException returns at once with
        // Control's own message; every other kind falls through to the bracketed form.
        std::rethrow_exception(failure);
    } catch (const ControlException &e) {
        return fail + QStringLiteral(": ") + e.message();
    } catch (const TransportError &e) {
        // A transport error's own cause wins, then a time-out, then a generic network failure.
        kind = !e.cause().isEmpty() ? e.cause()
               : e.isTimeout()      ? QStringLiteral("time-out")
                                    : QStringLiteral("network failure");
    } catch (const JsonTypeError &) {
        kind = QStringLiteral("unreadable answer");
    } catch (...) {
        kind = QStringLiteral("unknown failure");
    }
    return fail + QStringLiteral(" (") + kind + QLatin1Char(')');
}

namespace {

// Macedonian takes the singular after every number ending in 1 but 11
// ("21 секунда"); English only after 1 itself.
bool singular(const Strings &t, qint64 n)
{
    if (t.language() == u"mk")
        return n % 10 == 1 && n % 100 != 11;
    return n == 1;
}

} // namespace

QString waitWords(const Strings &t, qint64 ms)
{
    // Rounds up to whole seconds with a floor of one: 0 ms and 1 ms both give 1, and 1001 ms gives
    // 2.
    const qint64 seconds = qMax<qint64>(1, (ms + 999) / 1000);
    const bool inSeconds = seconds < 60;
    // From 60 seconds on, minutes round up: 60 s gives 1 minute and 61 s gives (61+59)/60 = 2
    // minutes.
    const qint64 n = inSeconds ? seconds : (seconds + 59) / 60;
    QString key = inSeconds ? QStringLiteral("setup_wait_second") : QStringLiteral("setup_wait_minute");
    // Plural keys are the singular key with an s added, so 2 minutes reads setup_wait_minutes.
    if (!singular(t, n))
        key += QLatin1Char('s');
    // The number goes to the translation as its n parameter.
    return t.call(key, {{QStringLiteral("n"), QString::number(n)}});
}

} // namespace SetupRules
