/*
 * Renders the member step in four states: idle, typing into the field, busy after a number arrives
 * from the reader, and not found. The first three use the demo controller. The last uses a live
 * one and passes a check that the screen is no longer busy, where the others pass {}.
 */
#include "gallery_member.h"

#include "ui/screens/sale/member_screen.h"
#include "core/state/kiosk_controller.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/reader_input.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// What a reader or a hardware keyboard sends, key by key.
void typeKeys(QWidget *input, const QString &text, bool enter)
{
    for (const QChar c : text) {
        // Key code 0 with the character as text, so only the text carries the key. Only presses
        // are sent, each delivered at once through sendEvent.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(input, &press);
    }
    if (enter) {
        // Return with "\r" is the Enter that ends a reading.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(input, &press);
    }
}

std::unique_ptr<KioskController> atMemberStep(const GalleryController &controller, bool demo)
{
    std::unique_ptr<KioskController> c = controller(demo);
    c->start();
    // Choosing the first membership leads to the member step. The catalogue must hold at least one
    // membership.
    c->choose(c->catalog().memberships.first());
    return c;
}

} // namespace

void galleryMember(const GalleryController &controller, const GalleryRender &render)
{
    {
        auto c = atMemberStep(controller, true);
        render(QStringLiteral("member-idle"), *c, [&](QWidget *root) { return new MemberScreen(*c, root); }, {});
    }
    {
        auto c = atMemberStep(controller, true);
        render(QStringLiteral("member-typing"), *c, [&](QWidget *root) {
            auto *page = new MemberScreen(*c, root);
            // The page is not laid out yet, so there is nowhere to press.
            Q_EMIT page->findChild<KioskTextField *>(QStringLiteral("memberTypedField"))->tapped();
            // The address is typed without Enter, so it stays in the field.
            typeKeys(page->readerInput(), QStringLiteral("petra.t@example"), false);
            return page;
        }, {});
    }
    {
        // The demo answers on its own clock, which the gallery never moves.
        auto c = atMemberStep(controller, true);
        render(QStringLiteral("member-busy"), *c, [&](QWidget *root) {
            auto *page = new MemberScreen(*c, root);
            typeKeys(page->readerInput(), QStringLiteral("1000001207"), true);
            return page;
        }, {});
    }
    {
        auto c = atMemberStep(controller, false);
        render(QStringLiteral("member-not-found"), *c, [&](QWidget *root) {
            auto *page = new MemberScreen(*c, root);
            // A number for the live controller to look up, rendered with a check that the screen
            // is no longer busy.
            typeKeys(page->readerInput(), QStringLiteral("1000009999"), true);
            return page;
        }, [](QWidget *page) { return !static_cast<MemberScreen *>(page)->busy(); });
    }
}
