#include "page_cycles.h"

#include "walk_steps.h"

#include "core/api/demo_payment.h"
#include "ui/screens/profile/profile_code_screen.h"
#include "ui/screens/profile/profile_find_screen.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "ui/widgets/reader_input.h"

#include <QApplication>

namespace Soak {

namespace {

const QString memberAEmail = QStringLiteral("marija@example.com");
const QString demoProfileCode = QStringLiteral("480715");

} // namespace

bool PageCycles::fail(const QString &what)
{
    if (m_failures.size() < 20) {
        QWidget *page = m_kiosk.page();
        m_failures << QStringLiteral("%1 (on %2)").arg(what, page ? page->objectName() : QStringLiteral("no page"));
    }
    // The next cycle starts from the attract page whatever this one left.
    m_kiosk.controller().finish();
    m_kiosk.at(QStringLiteral("attractScreen"));
    return false;
}

bool PageCycles::cycle(int n)
{
    // Both palettes and both languages meet every way a sale ends: n % 4
    // picks the pair and n % 3 the ending, so any twelve cycles in a row
    // cover them all, the done page that closes by itself among them.
    m_kiosk.controller().setDark(n % 2 == 1);
    m_kiosk.controller().setLanguage(n % 4 >= 2 ? QStringLiteral("mk") : QStringLiteral("en"));
    const bool sold = sale(n);
    const bool visited = visit(n);
    // Pages the shell let go with deleteLater() from a virtual timer were
    // posted outside any event loop, where processEvents() leaves them; the
    // kiosk's own loop deletes them as soon as it runs, and so does this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return sold && visited;
}

bool PageCycles::sale(int n)
{
    WalkingKiosk &k = m_kiosk;
    // Approved and finished by hand; declined and paid again; approved and
    // left on the done page until it closes by itself.
    const int way = n % 3;
    if (!Walk::chooseOnCatalog(k, QStringLiteral("tabMemberships"), QStringLiteral("durationChip1"))
        || !Walk::identifyByCard(k) || !k.tap(QStringLiteral("addonsNoThanks"))
        || !k.at(QStringLiteral("summaryScreen")))
        return fail(QStringLiteral("sale: the summary did not come"));
    k.setNextOutcome(way == 1 ? DemoOutcome::declined : DemoOutcome::approved);
    if (!k.tap(QStringLiteral("summaryPay")) || !k.at(QStringLiteral("paymentScreen")))
        return fail(QStringLiteral("sale: the payment page did not come"));
    if (way == 1) {
        if (!k.until([&] { return k.find(QStringLiteral("paymentRetry")) && k.find(QStringLiteral("paymentRetry"))->isVisible(); })
            || !k.tap(QStringLiteral("paymentRetry")))
            return fail(QStringLiteral("sale: the declined payment offered no retry"));
    }
    if (!k.at(QStringLiteral("doneScreen")))
        return fail(QStringLiteral("sale: the done page did not come"));
    if (way != 2 && !k.tap(QStringLiteral("doneFinish")))
        return fail(QStringLiteral("sale: no Finish on the done page"));
    if (!k.at(QStringLiteral("attractScreen")))
        return fail(QStringLiteral("sale: not home after the done page"));
    ++m_sales;
    return true;
}

bool PageCycles::visit(int n)
{
    WalkingKiosk &k = m_kiosk;
    if (!k.tap(QStringLiteral("attractMyProfile")) || !k.at(QStringLiteral("profileFindScreen")))
        return fail(QStringLiteral("profile: the find page did not come"));
    if (n % 2 == 0) {
        if (!k.tap(QStringLiteral("profileEmailField")))
            return fail(QStringLiteral("profile: no e-mail field"));
        auto *find = k.pageAs<ProfileFindScreen>();
        if (!k.until([&] { return find->keyboard() && find->keyboard()->isVisible(); })
            || !WalkingKiosk::typeOnScreen(find->keyboard(), memberAEmail) || !k.tap(QStringLiteral("profileSendCode"))
            || !k.at(QStringLiteral("profileCodeScreen")))
            return fail(QStringLiteral("profile: the code page did not come"));
        // The sixth digit opens the profile by itself.
        if (!WalkingKiosk::typeOnScreen(k.pageAs<ProfileCodeScreen>()->keyboard(), demoProfileCode))
            return fail(QStringLiteral("profile: the code could not be typed"));
    } else {
        auto *find = k.pageAs<ProfileFindScreen>();
        if (QApplication::focusWidget() != static_cast<QWidget *>(find->readerInput()))
            return fail(QStringLiteral("profile: the reader types elsewhere"));
        Walk::readCard(k, Walk::memberBCard, 3);
        WalkingKiosk::pressKey(Qt::Key_Return);
    }
    if (!k.at(QStringLiteral("profileScreen")))
        return fail(QStringLiteral("profile: the profile did not come"));
    if (!k.tap(QStringLiteral("profileDone")) || !k.at(QStringLiteral("attractScreen")))
        return fail(QStringLiteral("profile: not home after Done"));
    ++m_visits;
    return true;
}

} // namespace Soak
