// Writes the fuzz targets' seed corpora: the demo gym's records, each written
// by its own toJson, so that every run starts from replies shaped like
// Control's and the portal's. One folder per target under the folder given:
//   fuzz_seed_writer tests/fuzz/corpus
// The files are named after what they hold, so writing again replaces them.

#include "core/api/code_check.h"
#include "core/api/control_health.h"
#include "core/api/demo_codes.h"
#include "core/api/demo_data.h"
#include "core/api/demo_profiles.h"
#include "core/api/json_read.h"
#include "core/api/order.h"
#include "core/api/profile.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

// A fixed day, so that the seeds do not change from one day to the next.
const QDate kToday(2026, 3, 14);

class Writer {
public:
    explicit Writer(QString root) : m_root(std::move(root)) {}

    void put(const char *target, const QString &name, const QByteArray &bytes)
    {
        const QString folder = m_root + QLatin1Char('/') + QLatin1String(target);
        if (!QDir().mkpath(folder))
            die("cannot create " + folder);
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            die("cannot write " + file.fileName());
        ++m_count;
    }

    void put(const char *target, const QString &name, const Json &json)
    {
        put(target, name + QStringLiteral(".json"), JsonRead::dump(json));
    }

    int count() const { return m_count; }

private:
    [[noreturn]] static void die(const QString &why)
    {
        std::fprintf(stderr, "fuzz_seed_writer: %s\n", qPrintable(why));
        std::exit(1);
    }

    QString m_root;
    int m_count = 0;
};

QString slug(QString text)
{
    text = text.toLower();
    for (QChar &c : text) {
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    }
    return text;
}

void writeHealth(Writer &w)
{
    const ControlHealth demo = DemoData::health();
    w.put("fuzz_control_health", QStringLiteral("demo"), demo.toJson());

    ControlHealth offline = demo;
    offline.terminal = QStringLiteral("offline");
    offline.kioskEnabled = false;
    offline.printer = QStringLiteral("error");
    offline.printerDetail = QStringLiteral("paper out");
    w.put("fuzz_control_health", QStringLiteral("terminal_offline"), offline.toJson());
    w.put("fuzz_control_health", QStringLiteral("empty"), ControlHealth{}.toJson());
}

void writeAppearance(Writer &w)
{
    const Appearance demo = DemoData::appearance();
    w.put("fuzz_appearance", QStringLiteral("demo"), demo.toJson());

    Appearance dressed = demo;
    dressed.brightness = Brightness::dark;
    dressed.primary = QColor::fromRgba(0x8016A34A);
    dressed.background = QColor(0x0F, 0x11, 0x14);
    dressed.gymName = QStringLiteral("\u0424\u0438\u0442\u043d\u0435\u0441 \u0426\u0435\u043d\u0442\u0430\u0440");
    dressed.tagline = QStringLiteral("Open 24/7");
    dressed.language = QStringLiteral("mk");
    dressed.logo = QByteArray("\x89PNG\r\n\x1a\n", 8);
    dressed.logoDark = QByteArray("GIF89a", 6);
    dressed.backgroundMode = QStringLiteral("photos");
    dressed.backgroundPhotos = {QStringLiteral("https://example.com/a.jpg"), QStringLiteral("b.jpg")};
    dressed.backgroundInterval = 12;
    dressed.cornerRadius = 8.5;
    dressed.fontScale = 1.25;
    dressed.cameraEnabled = true;
    w.put("fuzz_appearance", QStringLiteral("dressed"), dressed.toJson());

    // The preset words and the data-URL logo that only Control writes.
    w.put("fuzz_appearance", QStringLiteral("preset_custom"),
          Json{{"theme", "custom"}, {"mode", "dark"}, {"primary", "1d4ed8"},
               {"logo", "data:image/png;base64,iVBORw0KGgo="}, {"idle_seconds", 120.9}});
    w.put("fuzz_appearance", QStringLiteral("preset_midnight"),
          Json{{"theme", "midnight"}, {"background_photos", Json::array({42, "x.jpg", 1.5, true})}});
}

void writeCatalog(Writer &w, const Catalog &catalog)
{
    w.put("fuzz_catalog", QStringLiteral("demo"), catalog.toJson());
    w.put("fuzz_catalog", QStringLiteral("empty"), Catalog{}.toJson());

    // A Control that does not group its memberships, or names the groups
    // the older way.
    Json ungrouped = catalog.toJson();
    ungrouped.erase("groups");
    w.put("fuzz_catalog", QStringLiteral("ungrouped"), ungrouped);
    Json older = catalog.toJson();
    older["membership_groups"] = older["groups"];
    older.erase("groups");
    w.put("fuzz_catalog", QStringLiteral("membership_groups"), older);
}

Order baseOrder(const Catalog &catalog)
{
    Order o;
    o.id = QStringLiteral("K-2026-000417");
    const Membership &m = catalog.memberships.first();
    o.items = {OrderItem{QStringLiteral("membership"), m.id, m.name, m.amount}};
    if (!catalog.addons.isEmpty()) {
        const Product &p = catalog.addons.first();
        o.items.append(OrderItem{QStringLiteral("product"), p.id, p.name, p.amount});
    }
    for (const OrderItem &item : o.items)
        o.subtotal += item.total;
    o.amount = o.subtotal;
    o.membershipName = m.name;
    return o;
}

void writeOrders(Writer &w, const Catalog &catalog)
{
    const Order base = baseOrder(catalog);
    struct Step {
        const char *name;
        OrderState state;
        PaymentState payment;
    };
    const Step steps[] = {
        {"created", OrderState::created, PaymentState::none},
        {"sent_to_terminal", OrderState::paymentPending, PaymentState::sentToTerminal},
        {"waiting_for_card", OrderState::paymentPending, PaymentState::waitingForCard},
        {"card_presented", OrderState::paymentPending, PaymentState::cardPresented},
        {"processing", OrderState::paymentPending, PaymentState::processing},
        {"approved", OrderState::paymentApproved, PaymentState::approved},
        {"declined", OrderState::paymentDeclined, PaymentState::declined},
        {"cancelled", OrderState::paymentDeclined, PaymentState::cancelled},
        {"timeout", OrderState::paymentUnknown, PaymentState::timeout},
        {"terminal_offline", OrderState::failed, PaymentState::terminalOffline},
        {"communication_lost", OrderState::paymentUnknown, PaymentState::communicationLost},
        {"fiscal_pending", OrderState::fiscalPending, PaymentState::approved},
        {"fiscal_failed", OrderState::fiscalFailed, PaymentState::approved},
        {"reversing", OrderState::reversing, PaymentState::approved},
        {"completed", OrderState::completed, PaymentState::approved},
        {"failed", OrderState::failed, PaymentState::none},
    };
    for (const Step &step : steps) {
        Order::Changes changes{.state = step.state, .payment = step.payment};
        if (step.payment == PaymentState::approved)
            changes.authCode = QStringLiteral("A1B2C3");
        if (step.state >= OrderState::fiscalPending && step.state != OrderState::failed) {
            changes.fiscalMode = QStringLiteral("printer");
            changes.fiscalState = step.state == OrderState::fiscalFailed ? QStringLiteral("failed")
                                  : step.state == OrderState::completed ? QStringLiteral("completed")
                                                                         : QStringLiteral("printing");
        }
        if (step.state == OrderState::completed) {
            changes.receiptNumber = QStringLiteral("R-000193");
            changes.membershipState = QStringLiteral("active");
            changes.validUntil = QStringLiteral("2026-04-13");
            changes.account = AccountSetup{QStringLiteral("https://portal.example/setup/abc"),
                                           QStringLiteral("ana@example.com"), true};
        }
        if (step.state == OrderState::failed || step.state == OrderState::fiscalFailed)
            changes.error = QStringLiteral("Terminal did not answer");
        w.put("fuzz_order", QLatin1String(step.name), base.copyWith(changes).toJson());
    }

    // A gift card sale paid partly with a coupon.
    Order gift = base;
    gift.id = QStringLiteral("K-2026-000418");
    gift.items = {OrderItem{QStringLiteral("gift_card"), std::nullopt, QString(), 200000}};
    gift.subtotal = 200000;
    gift.discount = 20000;
    gift.amount = 180000;
    gift.code = QStringLiteral("JOINNOW10");
    gift.codeKind = QStringLiteral("coupon");
    gift.membershipName.reset();
    gift.giftCards = {IssuedGiftCard{QStringLiteral("GC-7K2M-99QX"), 200000, QStringLiteral("ivan@example.com")}};
    gift = gift.copyWith({.state = OrderState::completed, .payment = PaymentState::approved});
    w.put("fuzz_order", QStringLiteral("gift_card_with_coupon"), gift.toJson());
}

void writeCodeChecks(Writer &w, const Catalog &catalog)
{
    const QList<CartItem> items{CartItem::membership(catalog.memberships.first())};
    const CodeTable coupons = DemoData::coupons();
    const CodeTable giftCards = DemoData::giftCardCodes();
    for (const QString &typed : {QStringLiteral("joinnow10"), QStringLiteral("GC-TRY X7733"), QStringLiteral("NOPE")}) {
        const CodeCheck check = checkDemoCode(typed, items, coupons, giftCards);
        w.put("fuzz_code_check", slug(typed), check.toJson());
    }
}

void writeProfiles(Writer &w, const Catalog &catalog)
{
    const MemberTable members = DemoData::members();
    QList<MemberMatch> people;
    for (const QString &key : members.keys()) {
        const MemberMatch m = *members.find(key);
        if (!people.contains(m))
            people.append(m);
    }
    people.append(DemoData::fallbackMember());

    for (const MemberMatch &member : std::as_const(people)) {
        const MemberProfile profile = demoProfileOf(member, catalog, kToday);
        const QString name = slug(member.name);
        w.put("fuzz_member_profile", name, profile.toJson());
        w.put("fuzz_profile_start", QStringLiteral("scan_") + name, ProfileStart{.member = profile}.toJson());
    }

    ProfileStart challenge;
    challenge.challenge = QStringLiteral("ch_5f2a9c");
    challenge.email = maskEmail(QStringLiteral("ana@example.com"));
    w.put("fuzz_profile_start", QStringLiteral("challenge"), challenge.toJson());
    w.put("fuzz_profile_start", QStringLiteral("nobody"), ProfileStart{}.toJson());

    // Several memberships, the active one not first, and visits with and
    // without milliseconds and offsets, as Control may send them.
    MemberProfile many = demoProfileOf(people.first(), catalog, kToday);
    ProfileMembership expired;
    expired.name = QStringLiteral("Day pass");
    expired.status = QStringLiteral("expired");
    expired.endDate = QStringLiteral("2025-12-01");
    expired.daysLeft = 0;
    expired.visitsTotal = 1;
    expired.visitsLeft = 0;
    many.memberships.prepend(expired);
    Json manyJson = many.toJson();
    manyJson["visits"] = Json::array({"2026-03-13T18:04:00Z", "2026-03-12T07:30:15.250+01:00",
                                      "2026-03-10T21:00:00", "not a date", 17});
    w.put("fuzz_member_profile", QStringLiteral("several_memberships"), manyJson);
}

Json previewJson(const Catalog &catalog)
{
    Json members = Json::array();
    const MemberTable table = DemoData::members();
    QList<MemberMatch> done;
    for (const QString &key : table.keys()) {
        const MemberMatch m = *table.find(key);
        if (done.contains(m))
            continue;
        done.append(m);
        Json entry = m.toJson();
        Json lookup = Json::array();
        for (const QString &other : table.keys()) {
            if (table.find(other) == m)
                lookup.push_back(JsonRead::toStd(other));
        }
        entry["lookup"] = std::move(lookup);
        members.push_back(std::move(entry));
    }
    Json codes = Json::array();
    const CodeTable coupons = DemoData::coupons();
    for (auto it = coupons.cbegin(); it != coupons.cend(); ++it)
        codes.push_back(Json{{"code", JsonRead::toStd(it.key())}, {"value", it.value()}, {"kind", "coupon"}});
    const CodeTable giftCards = DemoData::giftCardCodes();
    for (auto it = giftCards.cbegin(); it != giftCards.cend(); ++it)
        codes.push_back(Json{{"code", JsonRead::toStd(it.key())}, {"value", it.value()}, {"kind", "gift_card"}});

    Json preview = Json::object();
    preview["config"] = DemoData::appearance().toJson();
    preview["catalog"] = catalog.toJson();
    preview["members"] = std::move(members);
    preview["codes"] = std::move(codes);
    return preview;
}

void writePreview(Writer &w, const Catalog &catalog)
{
    const Json preview = previewJson(catalog);
    w.put("fuzz_preview_data", QStringLiteral("demo"), preview);
    Json bare = Json::object();
    bare["members"] = preview["members"];
    bare["codes"] = preview["codes"];
    w.put("fuzz_preview_data", QStringLiteral("members_and_codes"), bare);
    w.put("fuzz_preview_data", QStringLiteral("empty"), Json::object());
}

// The decoder's input: status index, Content-Type index, body; see
// fuzz_reply_decoding.cpp for the two tables the first bytes index.
void writeReplies(Writer &w, const Catalog &catalog)
{
    auto reply = [&](const QString &name, quint8 status, quint8 contentType, const QByteArray &body) {
        w.put("fuzz_reply_decoding", name, QByteArray(1, char(status)) + char(contentType) + body);
    };
    const QByteArray health = JsonRead::dump(DemoData::health().toJson());
    reply(QStringLiteral("health_200"), 0, 2, health);
    reply(QStringLiteral("catalog_200"), 0, 1, JsonRead::dump(catalog.toJson()));
    reply(QStringLiteral("no_content_204"), 3, 0, QByteArray());
    reply(QStringLiteral("refused_409"), 13, 2, R"({"message":"Order already paid"})");
    reply(QStringLiteral("error_500_html"), 16, 20, "<html><body>Bad gateway</body></html>");
    reply(QStringLiteral("latin1_200"), 0, 4, "{\"gym_name\":\"Caf\xe9\"}");
    reply(QStringLiteral("cp1251_200"), 0, 6, "{\"gym_name\":\"\xd4\xe8\xf2\xed\xe5\xf1\"}");
    const QString cyrillic = QStringLiteral("{\"name\":\"\u0410\u043d\u0430\"}");
    const QByteArray utf16(reinterpret_cast<const char *>(cyrillic.utf16()), cyrillic.size() * 2);
    reply(QStringLiteral("utf16le_200"), 0, 8, utf16);
    // Past the table: the Content-Type is the next line of the input.
    reply(QStringLiteral("own_content_type"), 0, 0xFF, "application/json; charset=\"utf-8\"\n" + health);
}

void writeHtml(Writer &w, const Catalog &catalog)
{
    for (const Agreement &agreement : catalog.agreements) {
        w.put("fuzz_html_blocks", agreement.id + QStringLiteral(".html"), agreement.body.toUtf8());
        w.put("fuzz_html_text", agreement.id + QStringLiteral(".html"), agreement.body.toUtf8());
    }
    // Every part of the subset the widget styles, and the ways markup goes
    // wrong in texts pasted into Control.
    const QList<std::pair<QString, QByteArray>> more{
        {QStringLiteral("subset.html"),
         "<h1>Terms</h1><h2>Fees</h2><h3>Freezing</h3><h4>Refunds</h4>"
         "<p>Plain, <b>bold</b>, <i>italic</i>, <em><strong>both</strong></em>, <u>under</u>, "
         "<s>struck</s> and <a href=\"https://example.com\">a link</a>.<br>Next line.</p>"
         "<ol><li>first</li><li>second <b>bold</b></li></ol>"
         "<ul><li>one</li>text between<li>two</li></ul>"
         "<blockquote><p>Quoted</p><blockquote>nested <i>quote</i></blockquote></blockquote>"
         "<div>a div</div>"},
        {QStringLiteral("broken.html"),
         "<p>unclosed <b>bold <i>and italic<p>&amp; &lt;tag&gt; &nbsp; &bogus; &#x41;&#1040;"
         "<script>alert(1)</script><table><tr><td>cell</td></tr></table><!-- comment --><li>stray"},
        {QStringLiteral("cyrillic.html"),
         QStringLiteral("<p>\u041f\u0440\u0430\u0432\u0438\u043b\u0430 <strong>\u0441\u0430\u043b\u0430</strong>"
                        "</p>\n\n<ul>\n  <li>\u0415\u0434\u0435\u043d</li>\n</ul>")
             .toUtf8()},
        {QStringLiteral("plain.txt"), "No markup at all.\nA second line,   and spaces kept."},
    };
    for (const auto &[name, bytes] : more) {
        w.put("fuzz_html_blocks", name, bytes);
        w.put("fuzz_html_text", name, bytes);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    Writer w(QString::fromLocal8Bit(argv[1]));
    const Catalog catalog = DemoData::catalog();
    writeHealth(w);
    writeAppearance(w);
    writeCatalog(w, catalog);
    writeOrders(w, catalog);
    writeCodeChecks(w, catalog);
    writeProfiles(w, catalog);
    writePreview(w, catalog);
    writeReplies(w, catalog);
    writeHtml(w, catalog);
    std::printf("fuzz_seed_writer: %d seeds under %s\n", w.count(), argv[1]);
    return 0;
}
