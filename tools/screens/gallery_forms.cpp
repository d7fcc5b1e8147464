/*
 * Renders the sale's typing pages and the add-ons page, each from its own demo controller, so no
 * state carries from one picture to the next. Each factory builds the screen, then fills fields or
 * presses buttons by object name before the gallery renders it.
 */
#include "gallery_forms.h"

#include "ui/screens/sale/addon_tile.h"
#include "ui/screens/sale/addons_screen.h"
#include "ui/screens/sale/agreement_tick.h"
#include "ui/screens/sale/details_screen.h"
#include "ui/screens/sale/email_screen.h"
#include "ui/screens/sale/giftcard_screen.h"
#include "core/state/kiosk_controller.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/text_editing.h"

#include <QAbstractButton>

namespace {

// A demo sale of the first membership to a new member, at the details step.
std::unique_ptr<KioskController> newMember(const PageGallery &gallery)
{
    auto c = gallery.demo();
    c->start();
    // Choosing the first membership and then a new member brings the controller to the details
    // step. This needs a catalogue with at least one membership.
    c->choose(c->catalog().memberships.first());
    c->chooseNew();
    return c;
}

void click(QWidget *page, const QString &name)
{
    // A button that is not found is skipped silently, so a renamed object name leaves the page
    // untouched instead of failing.
    if (auto *button = page->findChild<QAbstractButton *>(name))
        button->click();
}

} // namespace

void renderFormPages(const PageGallery &gallery)
{
    {
        auto c = newMember(gallery);
        gallery.render(QStringLiteral("details"), *c, [&](QWidget *root) { return new DetailsScreen(*c, root); });
    }
    {
        auto c = newMember(gallery);
        gallery.render(QStringLiteral("details-errors"), *c, [&](QWidget *root) {
            auto *page = new DetailsScreen(*c, root);
            // A short name, an e-mail without a dot after the @ and a short phone number are
            // entered, the rules agreement is toggled, and Continue is pressed, so the page shows
            // its answer to each field.
            page->field(DetailsScreen::name)->setText(QStringLiteral("A"));
            page->field(DetailsScreen::email)->setText(QStringLiteral("ana@example"));
            page->field(DetailsScreen::phone)->setText(QStringLiteral("070 12"));
            click(page, QStringLiteral("agreementToggle-rules"));
            click(page, QStringLiteral("detailsContinue"));
            return page;
        });
    }
    {
        auto c = newMember(gallery);
        gallery.render(QStringLiteral("details-agreement"), *c, [&](QWidget *root) {
            auto *page = new DetailsScreen(*c, root);
            // Opens the rules agreement for reading instead of ticking it.
            click(page, QStringLiteral("agreementRead-rules"));
            return page;
        });
    }
    {
        auto c = newMember(gallery);
        MemberInput member;
        member.name = QStringLiteral("Petra Trajkovska");
        // Details holding only a name are submitted before the e-mail page is built.
        c->submitDetails(member);
        gallery.render(QStringLiteral("email"), *c, [&](QWidget *root) {
            auto *page = new EmailScreen(*c, root);
            page->value()->setText(QStringLiteral("petra@example"));
            click(page, QStringLiteral("emailContinue"));
            return page;
        });
    }
    {
        auto c = gallery.demo();
        c->start();
        c->startGiftCard();
        gallery.render(QStringLiteral("giftcard"), *c, [&](QWidget *root) {
            auto *page = new GiftCardScreen(*c, root);
            const QList<qint64> amounts = c->catalog().giftCards.amounts;
            if (!amounts.isEmpty())
                click(page, QStringLiteral("giftCardAmount-%1").arg(amounts.value(1, amounts.first())));
            page->field(GiftCardScreen::name)->setText(QStringLiteral("Marko"));
            return page;
        });
    }
    {
        auto c = gallery.demo();
        c->start();
        c->startGiftCard();
        gallery.render(QStringLiteral("giftcard-custom"), *c, [&](QWidget *root) {
            auto *page = new GiftCardScreen(*c, root);
            click(page, QStringLiteral("giftCardOther"));
            // An amount of 100 is typed under Other and Continue is pressed, so the page shows how
            // it answers an amount of one's own.
            page->field(GiftCardScreen::amount)->setText(QStringLiteral("100"));
            click(page, QStringLiteral("giftCardContinue"));
            return page;
        });
    }
    {
        auto c = newMember(gallery);
        MemberInput member;
        member.name = QStringLiteral("petra trajkovska");
        member.email = QStringLiteral("petra@example.mk");
        c->submitDetails(member);
        gallery.render(QStringLiteral("addons"), *c, [&](QWidget *root) {
            auto *page = new AddonsScreen(*c, root);
            // The first add-on tile is clicked only when the page has any.
            if (!page->tiles().isEmpty())
                page->tiles().first()->click();
            return page;
        });
    }
}
