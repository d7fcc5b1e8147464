/*
 * Renders the sale pages with every value pushed to extremes, using the stress catalogue: a gym
 * name and a member name of 300 repeated combining sequences, an address of thousands of
 * characters and gift card amounts at the limit. Most cases start from stressSale(), which starts
 * the sale and picks the first membership. Each then moves the controller to the page's step, and
 * the page factory fills fields or clicks buttons found by object name before the picture is
 * taken.
 */
#include "gallery_stress.h"

#include "stress_catalog.h"

#include "ui/screens/sale/addon_tile.h"
#include "ui/screens/sale/addons_screen.h"
#include "ui/screens/sale/details_screen.h"
#include "ui/screens/sale/email_screen.h"
#include "ui/screens/sale/giftcard_screen.h"
#include "ui/screens/sale/member_screen.h"
#include "core/state/kiosk_controller.h"
#include "ui/widgets/text_editing.h"

#include <QAbstractButton>

namespace {

using namespace StressCatalog;

// A button missing from the page is skipped silently, so the page is still rendered.
void click(QWidget *page, const QString &name)
{
    if (auto *button = page->findChild<QAbstractButton *>(name))
        button->click();
}

// A sale of the stress catalogue's first membership, a 300-character name
// at 2^53, in a gym named in combining Cyrillic.
std::unique_ptr<KioskController> stressSale(const PageGallery &gallery)
{
    auto c = gallery.live(gymConfig(repeated(combining(), 300)), json(catalog()));
    c->start();
    // Choosing is skipped when the catalogue has no membership, which leaves the sale at the first
    // page.
    if (!c->catalog().memberships.isEmpty())
        c->choose(c->catalog().memberships.first());
    return c;
}

MemberInput longMember()
{
    MemberInput member;
    member.name = repeated(combining(), 300);
    // The address is 17 characters repeated 240 times plus "@example.mk", 4091 characters in all.
    // The phone number is 180 digits.
    member.email = repeated(QStringLiteral("very.long.address"), 240) + QStringLiteral("@example.mk");
    member.phone = repeated(QStringLiteral("070"), 60);
    return member;
}

} // namespace

void renderStressPages(const PageGallery &gallery)
{
    {
        auto c = stressSale(gallery);
        gallery.render(QStringLiteral("member-stress"), *c, [&](QWidget *root) { return new MemberScreen(*c, root); });
    }
    {
        auto c = stressSale(gallery);
        c->chooseNew();
        gallery.render(QStringLiteral("details-stress"), *c, [&](QWidget *root) {
            auto *page = new DetailsScreen(*c, root);
            const MemberInput member = longMember();
            page->field(DetailsScreen::name)->setText(member.name);
            page->field(DetailsScreen::email)->setText(member.email);
            page->field(DetailsScreen::phone)->setText(member.phone);
            // Pressing Continue with these values shows how the page reports fields it will not
            // accept.
            click(page, QStringLiteral("detailsContinue"));
            return page;
        });
    }
    {
        auto c = stressSale(gallery);
        c->chooseNew();
        gallery.render(QStringLiteral("details-stress-agreement"), *c, [&](QWidget *root) {
            auto *page = new DetailsScreen(*c, root);
            click(page, QStringLiteral("agreementRead-rules"));
            return page;
        });
    }
    {
        auto c = stressSale(gallery);
        c->chooseNew();
        MemberInput member = longMember();
        // The details are submitted without an address, and the e-mail page is then given the long
        // one.
        member.email.clear();
        c->submitDetails(member);
        gallery.render(QStringLiteral("email-stress"), *c, [&](QWidget *root) {
            auto *page = new EmailScreen(*c, root);
            page->value()->setText(longMember().email);
            return page;
        });
    }
    {
        auto c = gallery.live(gymConfig(repeated(combining(), 300)), json(catalog()));
        c->start();
        c->startGiftCard();
        gallery.render(QStringLiteral("giftcard-stress"), *c, [&](QWidget *root) {
            auto *page = new GiftCardScreen(*c, root);
            // The amount button's object name carries the amount, so this picks the stress
            // catalogue's largest card.
            click(page, QStringLiteral("giftCardAmount-%1").arg(hugeAmount));
            page->field(GiftCardScreen::name)->setText(repeated(combining(), 300));
            page->field(GiftCardScreen::email)->setText(longMember().email);
            page->field(GiftCardScreen::message)->setText(repeated(QStringLiteral("Happy birthday! "), 300));
            return page;
        });
    }
    {
        auto c = gallery.live(gymConfig(repeated(combining(), 300)), json(catalog()));
        c->start();
        c->startGiftCard();
        gallery.render(QStringLiteral("giftcard-stress-custom"), *c, [&](QWidget *root) {
            auto *page = new GiftCardScreen(*c, root);
            click(page, QStringLiteral("giftCardOther"));
            // Beyond 64 bits: refused like any amount out of range.
            page->field(GiftCardScreen::amount)->setText(QStringLiteral("123456789012345678901234567890"));
            click(page, QStringLiteral("giftCardContinue"));
            return page;
        });
    }
    {
        auto c = stressSale(gallery);
        c->chooseNew();
        c->submitDetails(longMember());
        gallery.render(QStringLiteral("addons-stress"), *c, [&](QWidget *root) {
            auto *page = new AddonsScreen(*c, root);
            // Clicks at most the first three tiles, or fewer if the page has fewer.
            for (qsizetype i = 0; i < qMin<qsizetype>(3, page->tiles().size()); ++i)
                page->tiles()[i]->click();
            return page;
        });
    }
}
