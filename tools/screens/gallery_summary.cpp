/*
 * Renders the summary page in nine states, each on its own controller that is started, given a
 * membership and driven step by step to the summary before its picture is taken. toSummary walks
 * the member, details, photo and add-ons steps, and applyCode and settle wait for the controller's
 * asynchronous answers by moving the gallery's virtual clock and pumping events. Each controller
 * lives only inside its block, and the page factories capture it by reference, so render must use
 * them before the block ends. The reconnecting block changes the shared Control's health, which
 * the next live kiosk sets again.
 */
#include "gallery_summary.h"

#include "camera_scenes.h"
#include "ui/screens/sale/summary_screen.h"
#include "scripted_control.h"
#include "core/state/kiosk_controller.h"
#include "core/time/manual_scheduler.h"
#include "ui/widgets/link_button.h"
#include "ui/widgets/text_editing.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <limits>

namespace {

// 2^53 minor units: the largest amount a JSON number carries exactly.
constexpr qint64 hugeAmount = 9'007'199'254'740'992;

// Appends whole copies of piece until the text reaches length, then cuts it to exactly length, so
// the end may fall mid-word. The 40-character sauna phrase asked for 300 gives eight copies (320
// characters) cut back to 300, and GIFT7733 asked for 200 is exactly 25 copies.
QString repeated(const QString &piece, int length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

// Lets a call of the controller end: the demo answers on the gallery's
// virtual clock, a live Control over the network. Virtual time moves only a
// few seconds, so no idle countdown starts.
void settle(KioskController &c, const std::function<bool()> &done)
{
    // Null when the controller runs on another scheduler; the loop then only pumps events.
    auto *clock = dynamic_cast<ManualScheduler *>(&c.scheduler());
    QElapsedTimer timer;
    timer.start();
    qint64 moved = 0;
    // There are two limits: 3 s of wall time, and 5000 ms of virtual time in 50 ms steps (100
    // steps). Past the virtual limit only events are processed. A timeout returns silently, so a
    // picture may show a state that never settled.
    while (!done() && timer.elapsed() < 3000) {
        if (clock && moved < 5000) {
            clock->advance(50);
            moved += 50;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Checks a code as the page would, before the page is made.
void applyCode(KioskController &c, const QString &code)
{
    // The wait ends once the controller stops checking, whatever its verdict on the code.
    auto checked = c.applyCode(code);
    settle(c, [&] { return !c.checkingCode(); });
}

// Falls back to the first membership when no id matches, and to a default-constructed Membership
// when the catalogue has none, as QList::value gives out of range.
Membership membershipById(const KioskController &c, qint64 id)
{
    for (const Membership &m : c.catalog().memberships)
        if (m.id == id)
            return m;
    return c.catalog().memberships.value(0);
}

// Moves a sale on to the summary: a new member with `member`'s details, or
// the demo's member found by phone; add-ons as they are.
void toSummary(KioskController &c, const std::optional<MemberInput> &member)
{
    // At most ten steps are taken, and any step not listed below ends the walk. Only the lookup
    // branch waits, because the demo's answer to the phone must arrive before the next step is
    // read.
    for (int guard = 0; guard < 10 && c.step() != KioskStep::summary; ++guard) {
        switch (c.step()) {
        case KioskStep::member:
            if (member) {
                c.chooseNew();
            } else {
                auto found = c.lookup(QStringLiteral("070123456"));
                settle(c, [&] { return c.step() != KioskStep::member; });
            }
            break;
        case KioskStep::details:
            c.submitDetails(member.value_or(MemberInput{}));
            break;
        case KioskStep::photo:
            c.submitPhoto(member ? member->photo : std::nullopt);
            break;
        case KioskStep::addons:
            c.submitAddons();
            break;
        default:
            return;
        }
    }
}

// A page with the code entry open and `code` typed in.
QWidget *withCodeEntry(KioskController &c, QWidget *root, const QString &code)
{
    // The link is found by object name; if it is missing, the text is still typed into code().
    auto *page = new SummaryScreen(c, root);
    if (auto *opener = page->findChild<LinkButton *>(QStringLiteral("summaryHaveCode")))
        opener->click();
    page->code()->setText(code);
    return page;
}

std::unique_ptr<KioskController> demoSale(const PageGallery &gallery, qint64 membership,
                                          const std::optional<MemberInput> &member = std::nullopt)
{
    // toSummary acts only on the member, details, photo and add-ons steps, so the sale is started
    // and a membership chosen before it runs.
    auto c = gallery.demo();
    c->start();
    c->choose(membershipById(*c, membership));
    toSummary(*c, member);
    return c;
}

} // namespace

void renderSummaryPages(const PageGallery &gallery, ScriptedControl &control)
{
    const auto page = [](KioskController &c) {
        return [&c](QWidget *root) -> QWidget * { return new SummaryScreen(c, root); };
    };
    {
        auto c = demoSale(gallery, 1, MemberInput{.name = QStringLiteral("Petra Trajkovska"),
                                                  .email = QStringLiteral("petra@example.mk"),
                                                  .phone = QStringLiteral("070 111 222")});
        gallery.render(QStringLiteral("summary"), *c, page(*c));
    }
    {
        MemberInput member{.name = QStringLiteral("Petra Trajkovska"), .email = QStringLiteral("petra@example.mk")};
        // Base64 is plain ASCII, so decoding it as Latin-1 keeps it intact; the photo travels with
        // the member to the photo step.
        member.photo = QString::fromLatin1(jpegOf(personAtTheKiosk(QSize(480, 640))).toBase64());
        auto c = gallery.demo();
        c->start();
        c->choose(membershipById(*c, 2));
        // Add-ons are toggled before toSummary because its add-ons step submits them as they are.
        // mid(0, 2) takes fewer if the catalogue has fewer.
        for (const Product &addon : c->catalog().addons.mid(0, 2))
            c->toggleAddon(addon);
        toSummary(*c, member);
        gallery.render(QStringLiteral("summary-member-photo"), *c, page(*c));
    }
    {
        auto c = demoSale(gallery, 1);
        applyCode(*c, QStringLiteral("JOINNOW10"));
        gallery.render(QStringLiteral("summary-discount"), *c, page(*c));
    }
    {
        auto c = demoSale(gallery, 1);
        gallery.render(QStringLiteral("summary-code-entry"), *c,
                       [&](QWidget *root) { return withCodeEntry(*c, root, QStringLiteral("JOINNOW")); });
    }
    {
        auto c = demoSale(gallery, 1);
        // The same code is applied and then retyped, so the entry still holds it next to the
        // controller's answer.
        applyCode(*c, QStringLiteral("SUMMER-99"));
        gallery.render(QStringLiteral("summary-code-error"), *c,
                       [&](QWidget *root) { return withCodeEntry(*c, root, QStringLiteral("SUMMER-99")); });
    }
    {
        auto c = demoSale(gallery, 4);
        applyCode(*c, QStringLiteral("GCTRYX7733"));
        gallery.render(QStringLiteral("summary-zero-total"), *c, page(*c));
    }
    {
        // The largest price a qint64 holds, and an add-on on top.
        const QByteArray catalog = QStringLiteral(R"({"memberships":[{"id":1,"name":"Monthly unlimited",)"
                                                  R"("amount":%1,"duration_days":30}],)"
                                                  R"("addons":[{"id":9,"name":"Towel","amount":20000}]})")
                                       .arg(std::numeric_limits<qint64>::max())
                                       .toUtf8();
        // The choose and toggle calls below skip quietly if the catalogue did not load. An add-on
        // of 20000 on top of qint64's maximum makes a sum no qint64 can hold.
        auto c = gallery.live(R"({"gym_name":"Iron Temple"})", catalog);
        c->start();
        if (!c->catalog().memberships.isEmpty())
            c->choose(c->catalog().memberships.first());
        for (const Product &addon : c->catalog().addons)
            c->toggleAddon(addon);
        toSummary(*c, MemberInput{.name = QStringLiteral("Petra Trajkovska")});
        gallery.render(QStringLiteral("summary-over-limit"), *c, page(*c));
    }
    {
        // A refresh finds Control switched off for the kiosk: the sale waits.
        auto c = gallery.live(R"({"gym_name":"Iron Temple","support_phone":"+389 2 555 0101"})",
                              R"({"memberships":[{"id":1,"name":"Monthly unlimited","amount":150000,)"
                              R"("duration_days":30}]})");
        c->start();
        if (!c->catalog().memberships.isEmpty())
            c->choose(c->catalog().memberships.first());
        toSummary(*c, MemberInput{.name = QStringLiteral("Petra Trajkovska")});
        // Health changes only after the sale has reached the summary on the healthy answer that
        // live gave. The change stays on the shared Control until the next live kiosk sets health
        // again.
        control.setHealth(R"({"kiosk_enabled":false,"terminal":"online","printer":"ready"})");
        auto refreshing = c->refresh();
        settle(*c, [&] { return c->reconnecting(); });
        gallery.render(QStringLiteral("summary-reconnecting"), *c, page(*c));
    }
    {
        // Amounts of 2^53, a name of 300 characters and a code of 200 that
        // the gallery's Control cannot check.
        const QString name = repeated(QStringLiteral("Unlimited premium membership with sauna "), 300);
        // QString::arg fills every %1 with the name and every %2 with hugeAmount. The long name
        // therefore lands in the membership's name and description and in the add-on's name and
        // unit.
        const QByteArray catalog = QStringLiteral(R"({"memberships":[{"id":1,"name":"%1","description":"%1",)"
                                                  R"("amount":%2,"duration_days":365}],)"
                                                  R"("addons":[{"id":9,"name":"%1","amount":%2,"unit":"%1"}],)"
                                                  R"("codes":{"enabled":true}})")
                                       .arg(name)
                                       .arg(hugeAmount)
                                       .toUtf8();
        auto c = gallery.live(R"({"gym_name":"Iron Temple"})", catalog);
        c->start();
        if (!c->catalog().memberships.isEmpty())
            c->choose(c->catalog().memberships.first());
        for (const Product &addon : c->catalog().addons)
            c->toggleAddon(addon);
        // The e-mail is the name plus the domain, 311 characters.
        MemberInput member{.name = name, .email = name + QStringLiteral("@example.mk"),
                           .phone = QStringLiteral("070 111 222")};
        toSummary(*c, member);
        const QString code = repeated(QStringLiteral("GIFT7733"), 200);
        // The code is applied before the page exists, and withCodeEntry then retypes it into the
        // open entry.
        applyCode(*c, code);
        gallery.render(QStringLiteral("summary-stress"), *c,
                       [&](QWidget *root) { return withCodeEntry(*c, root, code); });
    }
}
