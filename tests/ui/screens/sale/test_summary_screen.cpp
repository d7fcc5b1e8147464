#include "layout_faults.h"
#include "page_scene.h"
#include "temp_settings.h"
#include "core/api/money.h"
#include "ui/screens/sale/code_block.h"
#include "ui/screens/sale/day_month_year.h"
#include "ui/screens/sale/order_card.h"
#include "ui/screens/sale/order_row.h"
#include "ui/screens/sale/summary_screen.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/theming/kiosk_fonts.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/glyph_button.h"
#include "ui/widgets/keyboard_key.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/link_button.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "ui/widgets/photo_thumbnail.h"
#include "ui/widgets/physical_keyboard.h"
#include "ui/widgets/shrink_to_fit_label.h"
#include "ui/widgets/text_editing.h"
#include "test_main.h"

#include <QBuffer>
#include <QPainter>
#include <QScrollArea>
#include <QtTest>

#include <limits>

namespace {

constexpr qint64 hugeSummaryAmount = 9007199254740992; // 2^53
const QString mkd = QStringLiteral("MKD");

// A kiosk at the summary of a sale, with the page on screen.
struct SummaryScene : PageScene<SummaryScreen> {
    using PageScene::PageScene;

    // Shows the page once the sale has come to its summary.
    void open()
    {
        QCOMPARE(controller->step(), KioskStep::summary);
        show();
    }
    // Moves virtual time on far enough for the demo to answer a code.
    void answer()
    {
        clock.advance(1000);
        settle();
    }

    OrderCard *card() const { return page->card(); }
    OrderRow *row(const QString &name) const { return card()->row(name); }
    CodeBlock *codes() const { return page->codeBlock(); }
    PhysicalKeyboardInput *keys() const { return page->findChild<PhysicalKeyboardInput *>(); }
    void click(QWidget *w) const
    {
        QVERIFY(w);
        QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        QTest::mouseClick(w, Qt::LeftButton);
        settle();
    }
    void openEntry() const { click(codes()->opener()); }
    // Types on the on-screen keyboard, key by key.
    void tap(const QString &text) const
    {
        for (const QChar ch : text)
            click(codes()->keyboard()->keyLabelled(QString(ch)));
    }
    void typeOnHardware(const QString &text) const
    {
        QTest::keyClicks(keys(), text);
        settle();
    }
    void pressEnter() const
    {
        QTest::keyClick(keys(), Qt::Key_Return);
        settle();
    }
};

// Goes on with a sale from the step after the catalogue to the summary: a
// new member with `member`'s details, or else the demo's member found by
// phone; the add-ons as they are.
void toSummary(SummaryScene &s, const std::optional<MemberInput> &member)
{
    for (int guard = 0; guard < 10 && s.controller->step() != KioskStep::summary; ++guard) {
        switch (s.controller->step()) {
        case KioskStep::member:
            if (member)
                s.controller->chooseNew();
            else if (s.control)
                QFAIL("a live sale needs a new member");
            else
                QVERIFY(finish(s.clock, s.controller->lookup(QStringLiteral("070123456"))));
            break;
        case KioskStep::details:
            s.controller->submitDetails(*member);
            break;
        case KioskStep::photo:
            s.controller->submitPhoto(member->photo);
            break;
        case KioskStep::addons:
            s.controller->submitAddons();
            break;
        default:
            QFAIL(qPrintable(QStringLiteral("no way on from step %1").arg(int(s.controller->step()))));
        }
    }
}

MemberInput newMember(const QString &name, const QString &email = {}, const QString &phone = {})
{
    return MemberInput{.name = name, .email = email, .phone = phone, .agreements = {QStringLiteral("rules")}};
}

Membership membershipById(const KioskController &c, qint64 id)
{
    for (const Membership &m : c.catalog().memberships)
        if (m.id == id)
            return m;
    return {};
}

Product productById(const KioskController &c, qint64 id)
{
    for (const Product &p : c.catalog().products)
        if (p.id == id)
            return p;
    return {};
}

// A picture in three upright bands, red, green and blue, three times as wide
// as high, as the standard base64 text of its PNG file.
QString bandsPicture()
{
    QImage image(300, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 100, 100, Qt::red);
    painter.fillRect(100, 0, 100, 100, Qt::green);
    painter.fillRect(200, 0, 100, 100, Qt::blue);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

QByteArray catalogJson(const QString &name, qint64 amount, bool codes, const QByteArray &addons = "[]")
{
    return QStringLiteral(R"({"memberships":[{"id":1,"name":"%1","description":"%1","amount":%2,"duration_days":30}],)"
                          R"("addons":%3,"codes":{"enabled":%4}})")
        .arg(name)
        .arg(amount)
        .arg(QString::fromUtf8(addons), codes ? QStringLiteral("true") : QStringLiteral("false"))
        .toUtf8();
}

} // namespace

class TestSummaryScreen : public QObject {
    Q_OBJECT

private:
    TempSettings m_settingsFolder;

    // A demo sale at the summary: `choose` picks what is bought.
    std::unique_ptr<SummaryScene> demo(const std::function<void(KioskController &)> &choose,
                                const std::optional<MemberInput> &member = std::nullopt,
                                QSize size = QSize(1920, 1080))
    {
        auto s = std::make_unique<SummaryScene>(size);
        s->controller->start();
        choose(*s->controller);
        toSummary(*s, member);
        s->open();
        return s;
    }

    static void monthly(KioskController &c) { c.choose(membershipById(c, 1)); }

    // A sale of the first membership on a Control of our own, to a new member.
    std::unique_ptr<SummaryScene> live(const QByteArray &catalog, const std::function<void(LiveControlFixture &)> &script = {},
                                const MemberInput &member = newMember(QStringLiteral("Petra Nova")),
                                QSize size = QSize(1920, 1080))
    {
        auto s = std::make_unique<SummaryScene>(OnControl{.catalog = catalog, .script = script}, size);
        s->controller->start();
        s->controller->choose(s->controller->catalog().memberships.first());
        toSummary(*s, member);
        s->open();
        return s;
    }

    // Waits for a code check on the live Control to end.
    static void awaitCheck(SummaryScene &s)
    {
        QVERIFY(processEventsUntil([&] { return !s.controller->checkingCode(); }));
        SummaryScene::settle();
    }

private slots:
    // Every glyph the page names exists in the icon font: a missing one
    // would draw nothing at all.
    void iconsExist()
    {
        for (const char *name : {"card_membership", "card_giftcard", "shopping_bag", "person", "local_offer", "close",
                                 "check", "credit_card"})
            QVERIFY2(!materialIcon(name).isEmpty(), name);
    }

    // Each line of the cart in order, with what tells it apart, its price at
    // the right; then the total, and the pay button that names it.
    void linesTotalAndPay()
    {
        // A product with its unit, and an add-on without one.
        auto s = demo(
            [](KioskController &c) {
                c.chooseProduct(productById(c, 101));
                c.toggleAddon(productById(c, 111));
            },
            newMember(QStringLiteral("Petra Nova")));
        OrderRow *massage = s->row(QStringLiteral("summaryLine-0"));
        OrderRow *shake = s->row(QStringLiteral("summaryLine-1"));
        QVERIFY(massage && shake);
        QCOMPARE(massage->title()->text(), QStringLiteral("Relax massage 60 min"));
        QCOMPARE(massage->subtitle()->text(), QStringLiteral("60 min"));
        QCOMPARE(massage->amount()->text(), QStringLiteral("1.500 ден."));
        QCOMPARE(massage->row().icon, QStringLiteral("shopping_bag"));
        QCOMPARE(shake->title()->text(), QStringLiteral("Protein shake"));
        QVERIFY(!shake->subtitle()->isVisible());
        QCOMPARE(shake->amount()->text(), QStringLiteral("150 ден."));
        QCOMPARE(s->card()->totalLabel()->text(), QStringLiteral("Total"));
        QCOMPARE(s->card()->total()->text(), QStringLiteral("1.650 ден."));
        QCOMPARE(s->page->payButton()->label(), QStringLiteral("Pay by card  ·  1.650 ден."));
        QCOMPARE(s->page->payButton()->iconName(), QStringLiteral("credit_card"));
        QCOMPARE(s->page->payButton()->height(), SummaryScreen::payHeight);
        s->click(s->page->payButton());
        QCOMPARE(s->controller->step(), KioskStep::payment);
    }

    // A membership line tells how long it runs and what it is.
    void membershipLine()
    {
        auto s = demo(monthly);
        OrderRow *line = s->row(QStringLiteral("summaryLine-0"));
        QCOMPARE(line->row().icon, QStringLiteral("card_membership"));
        QCOMPARE(line->title()->text(), QStringLiteral("Monthly"));
        QCOMPARE(line->subtitle()->text(), QStringLiteral("30 days · Unlimited gym access for 30 days"));
    }

    // A gift card shows its amount twice, in its title and at the right; its
    // line names the recipient's address when there is one.
    void giftCardLine_data()
    {
        QTest::addColumn<QString>("email");
        QTest::newRow("for someone") << "marko@example.mk";
        QTest::newRow("for nobody named") << "";
    }
    void giftCardLine()
    {
        QFETCH(QString, email);
        auto s = demo([&](KioskController &c) {
            c.startGiftCard();
            c.chooseGiftCard(200000, GiftCardRecipient{QStringLiteral("Marko"), email, {}});
        });
        OrderRow *line = s->row(QStringLiteral("summaryLine-0"));
        QCOMPARE(line->row().icon, QStringLiteral("card_giftcard"));
        QCOMPARE(line->title()->text(), QStringLiteral("Gift card · 2.000 ден."));
        QCOMPARE(line->amount()->text(), QStringLiteral("2.000 ден."));
        QCOMPARE(line->subtitle()->isVisibleTo(line), !email.isEmpty());
        QCOMPARE(line->subtitle()->text(), email);
    }

    // Who the sale is for: a member known by id is named by the id even when
    // more is known; a new member by what was typed; nobody without a name.
    void memberRow_data()
    {
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("known by id") << std::optional<qint64>(4821) << "Marija" << "m@example.mk" << "070123456"
                                     << true << "#4821";
        QTest::newRow("id without a name") << std::optional<qint64>(77) << "" << "" << "" << true << "#77";
        QTest::newRow("new with both") << std::optional<qint64>() << "Petra Nova" << "petra@example.mk"
                                       << "070111222" << true << "petra@example.mk · 070111222";
        QTest::newRow("new with a phone") << std::optional<qint64>() << "Petra Nova" << "" << "070111222" << true
                                          << "070111222";
        QTest::newRow("new with neither") << std::optional<qint64>() << "Petra Nova" << "" << "" << true << "";
        QTest::newRow("no name, no id") << std::optional<qint64>() << "" << "petra@example.mk" << "070111222"
                                        << false << "";
    }
    void memberRow()
    {
        QFETCH(std::optional<qint64>, id);
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, phone);
        QFETCH(bool, shown);
        QFETCH(QString, subtitle);
        MemberInput member = newMember(name, email, phone);
        member.id = id;
        auto s = demo(monthly, member);
        OrderRow *row = s->row(QStringLiteral("summaryMemberRow"));
        QCOMPARE(row != nullptr, shown);
        if (!row)
            return;
        QCOMPARE(row->row().icon, QStringLiteral("person"));
        QCOMPARE(row->title()->text(), name);
        QCOMPARE(row->subtitle()->isVisibleTo(row), !subtitle.isEmpty());
        QCOMPARE(row->subtitle()->text(), subtitle);
        QVERIFY(!row->photo());
        QVERIFY(!row->amount());
    }

    // The member's photo at the right: a small square cut from the middle
    // of the picture, not the whole picture squeezed in. A photo that is no
    // picture is left out.
    void memberPhoto_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a picture") << bandsPicture() << true;
        QTest::newRow("not base64") << "not base64 at all!" << false;
        QTest::newRow("base64 of no picture") << QString::fromLatin1(QByteArray("hello").toBase64()) << false;
        QTest::newRow("cut short") << bandsPicture().left(200) << false;
    }
    void memberPhoto()
    {
        QFETCH(QString, photo);
        QFETCH(bool, shown);
        MemberInput member = newMember(QStringLiteral("Petra Nova"), QStringLiteral("petra@example.mk"));
        member.photo = photo;
        auto s = demo(monthly, member);
        OrderRow *row = s->row(QStringLiteral("summaryMemberRow"));
        QVERIFY(row);
        QCOMPARE(row->photo() != nullptr, shown);
        if (!shown)
            return;
        PhotoThumbnail *thumb = row->photo();
        QCOMPARE(thumb->size(), QSize(OrderRow::photoSide, OrderRow::photoSide));
        const QImage picture = thumb->picture();
        QCOMPARE(picture.width(), picture.height());
        // Both edges come from the green middle band.
        for (const QPoint at : {QPoint(2, picture.height() / 2), QPoint(picture.width() - 3, picture.height() / 2)}) {
            const QColor c = picture.pixelColor(at);
            QVERIFY2(c.green() > 200 && c.red() < 60 && c.blue() < 60, qPrintable(c.name()));
        }
        // The corners are rounded: the very corner of the drawn square is
        // the card's, not the picture's.
        const QImage drawn = thumb->grab().toImage();
        const QColor corner = drawn.pixelColor(0, 0);
        QVERIFY2(corner.alpha() < 255 || corner.green() < 200, qPrintable(corner.name()));
    }

    // A found member is welcomed by first name, with the end of the current
    // membership below; anyone else sees the plain title.
    void title()
    {
        auto member = demo(monthly);
        auto *heading = member->page->findChild<StyledLabel *>(QStringLiteral("summaryTitle"));
        auto *until = member->page->findChild<StyledLabel *>(QStringLiteral("summaryValidUntil"));
        QCOMPARE(heading->text(), QStringLiteral("Welcome back, Марија"));
        QVERIFY(until->isVisible());
        QCOMPARE(until->text(), QStringLiteral("Current membership valid until 02.10.2026"));

        auto walkIn = demo(monthly, newMember(QStringLiteral("Petra Nova")));
        QCOMPARE(walkIn->page->findChild<StyledLabel *>(QStringLiteral("summaryTitle"))->text(),
                 QStringLiteral("Summary"));
        QVERIFY(!walkIn->page->findChild<StyledLabel *>(QStringLiteral("summaryValidUntil"))->isVisible());
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a date") << "2025-03-31" << "31.03.2025";
        QTest::newRow("a date and time") << "2025-03-31T23:59:00Z" << "31.03.2025";
        QTest::newRow("two parts") << "2025-03" << "2025-03";
        QTest::newRow("four parts") << "2025-03-31-1" << "2025-03-31-1";
        QTest::newRow("no date") << "soon" << "soon";
        QTest::newRow("empty") << "" << "";
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(dayMonthYear(text), shown);
    }

    // The code block shows only where codes are on and none is applied yet;
    // the VAT note only where the gym asks for it.
    void blocksShown_data()
    {
        QTest::addColumn<bool>("codes");
        QTest::addColumn<bool>("vat");
        QTest::newRow("codes and the note") << true << true;
        QTest::newRow("neither") << false << false;
        QTest::newRow("codes only") << true << false;
    }
    void blocksShown()
    {
        QFETCH(bool, codes);
        QFETCH(bool, vat);
        auto s = live(catalogJson(QStringLiteral("Monthly"), 150000, codes), [&](LiveControlFixture &control) {
            control.setConfig(FakeReply::json(
                200, QByteArray(R"({"gym_name":"Iron Temple","show_vat_note":)") + (vat ? "true" : "false") + "}"));
        });
        QCOMPARE(s->codes()->isVisible(), codes);
        if (codes) {
            QVERIFY(s->codes()->opener()->isVisible());
            QCOMPARE(s->codes()->opener()->label(), QStringLiteral("Have a coupon or gift card?"));
            QVERIFY(!s->codes()->field()->isVisible());
        }
        auto *note = s->page->findChild<StyledLabel *>(QStringLiteral("summaryVatNote"));
        QCOMPARE(note->isVisible(), vat);
        QCOMPARE(note->text(), QStringLiteral("Prices include VAT. A fiscal receipt is printed after payment."));
    }

    // A coupon from its entry on the keyboard to its removal: the entry
    // closes and gives way to the discount, the total drops, and removing
    // the code brings back the closed block and the full total.
    void couponAppliedAndRemoved()
    {
        auto s = demo(monthly);
        QVERIFY(!s->page->codeEntryOpen());
        s->openEntry();
        QVERIFY(s->page->codeEntryOpen());
        QVERIFY(s->codes()->field()->isVisible());
        QVERIFY(s->codes()->field()->isFocusedField());
        QCOMPARE(s->codes()->field()->width() + CodeBlock::fieldGap + CodeBlock::applyWidth,
                 s->codes()->width());
        QVERIFY(s->codes()->keyboard()->isVisible());
        QCOMPARE(s->codes()->keyboard()->state().layout, KeyboardLayout::code);
        s->tap(QStringLiteral("JOINNOW10"));
        QCOMPARE(s->page->code()->text(), QStringLiteral("JOINNOW10"));
        QCOMPARE(s->codes()->field()->shownText(), QStringLiteral("JOINNOW10"));

        s->click(s->codes()->applyButton());
        QVERIFY(s->controller->checkingCode());
        s->answer();
        QVERIFY(!s->controller->checkingCode());
        QCOMPARE(s->controller->cart().code, QStringLiteral("JOINNOW10"));
        QVERIFY(!s->page->codeEntryOpen());
        QVERIFY(s->page->code()->text().isEmpty());
        QVERIFY(!s->codes()->isVisible());
        OrderRow *discount = s->row(QStringLiteral("summaryDiscountRow"));
        QVERIFY(discount);
        QCOMPARE(discount->row().icon, QStringLiteral("local_offer"));
        QCOMPARE(discount->title()->text(), QStringLiteral("10% off"));
        QCOMPARE(discount->subtitle()->text(), QStringLiteral("JOINNOW10"));
        QCOMPARE(discount->amount()->text(), QStringLiteral("-150 ден."));
        QCOMPARE(discount->amount()->textColor(), KioskColors::of(discount).palette.successText);
        QCOMPARE(s->card()->total()->text(), QStringLiteral("1.350 ден."));
        QCOMPARE(s->page->payButton()->label(), QStringLiteral("Pay by card  ·  1.350 ден."));
        // The discount is the last row before the total, after the member.
        const QList<OrderRow *> rows = s->card()->rows();
        QCOMPARE(rows.last(), discount);
        QCOMPARE(rows.at(rows.size() - 2)->objectName(), QStringLiteral("summaryMemberRow"));

        GlyphButton *remove = discount->removeButton();
        QCOMPARE(remove->toolTip(), QStringLiteral("Remove"));
        QCOMPARE(remove->accessibleName(), QStringLiteral("Remove"));
        s->click(remove);
        QVERIFY(!s->controller->cart().code);
        QVERIFY(!s->row(QStringLiteral("summaryDiscountRow")));
        QVERIFY(s->codes()->isVisible());
        QVERIFY(!s->page->codeEntryOpen());
        QVERIFY(s->codes()->opener()->isVisible());
        QCOMPARE(s->card()->total()->text(), QStringLiteral("1.500 ден."));
    }

    // Opening the entry on a short screen brings the field and the keys up
    // from below the fold; where both cannot fit (the keys keep their least
    // size), the field is what shows, with the Apply button beside it.
    void entryComesIntoView_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("keysFit");
        QTest::newRow("800x600") << QSize(800, 600) << false;
        QTest::newRow("1280x800") << QSize(1280, 800) << true;
        QTest::newRow("1024x480") << QSize(1024, 480) << false;
        QTest::newRow("1080x1920") << QSize(1080, 1920) << true;
    }
    void entryComesIntoView()
    {
        QFETCH(QSize, size);
        QFETCH(bool, keysFit);
        auto s = demo(monthly, std::nullopt, size);
        QScrollArea *scroll = s->page->scaffold()->scrollArea();
        const auto inView = [&](const QWidget *w) {
            const QRect shown(w->mapTo(scroll->viewport(), QPoint()), w->size());
            return scroll->viewport()->rect().contains(shown);
        };
        s->openEntry();
        QTRY_VERIFY(inView(s->codes()->field()));
        if (keysFit)
            QTRY_VERIFY(inView(s->codes()->keyboard()->keyLabelled(QStringLiteral("Apply"))));
        // A refused code adds its message under the field: still in view.
        s->tap(QStringLiteral("NOPE"));
        s->click(s->codes()->applyButton());
        s->answer();
        QVERIFY(s->controller->codeError());
        QTRY_VERIFY(inView(s->codes()->field()));
    }

    // A gift card code that covers everything: nothing to pay, and the
    // button still goes on to the payment.
    void zeroTotal()
    {
        auto s = demo([](KioskController &c) { c.choose(membershipById(c, 4)); });
        s->openEntry();
        s->typeOnHardware(QStringLiteral("gctryx7733"));
        s->pressEnter();
        s->answer();
        QCOMPARE(s->controller->cart().totalMinor(), 0);
        QCOMPARE(s->card()->total()->text(), QStringLiteral("0 ден."));
        QCOMPARE(s->page->payButton()->label(), QStringLiteral("Confirm  ·  Nothing to pay"));
        QCOMPARE(s->page->payButton()->iconName(), QStringLiteral("check"));
        QVERIFY(s->page->payButton()->isEnabled());
        s->click(s->page->payButton());
        QCOMPARE(s->controller->step(), KioskStep::payment);
    }

    // A refused code keeps what was typed and says why, in red under the
    // field; typing on does not take the message away, the next check does.
    void refusedCodeStays()
    {
        auto s = demo(monthly);
        s->openEntry();
        s->tap(QStringLiteral("NOPE"));
        s->click(s->codes()->keyboard()->keyLabelled(QStringLiteral("Apply")));
        s->answer();
        QVERIFY(s->page->codeEntryOpen());
        QCOMPARE(s->page->code()->text(), QStringLiteral("NOPE"));
        auto *error = s->codes()->field()->findChild<StyledLabel *>(QStringLiteral("fieldError"));
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Invalid or expired code."));
        QTRY_COMPARE(s->codes()->field()->borderColor(), QColor(0xDC, 0x26, 0x26));
        s->tap(QStringLiteral("1"));
        QCOMPARE(s->page->code()->text(), QStringLiteral("NOPE1"));
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Invalid or expired code."));
        // The next check clears the message while it runs.
        s->click(s->codes()->applyButton());
        QVERIFY(!error->isVisible());
        s->answer();
        QVERIFY(error->isVisible());
    }

    // A reader or keyboard types the code also while the entry is closed,
    // and the text is there when it opens; Enter does nothing until then.
    void hardwareTypingWhileClosed()
    {
        auto s = demo(monthly);
        s->typeOnHardware(QStringLiteral("joinnow10"));
        QCOMPARE(s->page->code()->text(), QStringLiteral("joinnow10"));
        s->pressEnter();
        QVERIFY(!s->controller->checkingCode());
        s->answer();
        QVERIFY(!s->controller->cart().code);
        QVERIFY(!s->controller->codeError());
        QVERIFY(!s->page->codeEntryOpen());

        s->openEntry();
        QCOMPARE(s->codes()->field()->shownText(), QStringLiteral("joinnow10"));
        QTest::keyClick(s->keys(), Qt::Key_Backspace);
        QCOMPARE(s->page->code()->text(), QStringLiteral("joinnow1"));
        s->typeOnHardware(QStringLiteral("0"));
        s->pressEnter();
        QVERIFY(s->controller->checkingCode());
        s->answer();
        QCOMPARE(s->controller->cart().code, QStringLiteral("JOINNOW10"));
    }

    // While a check runs the Apply button waits, and so does payment; the
    // keyboard's done key and Enter still send the code.
    void whileChecking()
    {
        // The answer comes in real time: slow enough to still be on its way
        // after two language switches in a sanitizer build on a busy machine.
        auto s = live(catalogJson(QStringLiteral("Monthly"), 150000, true), [](LiveControlFixture &control) {
            control.server.route("POST", "/codes/check",
                                 FakeReply::json(200, R"({"ok":false,"message":"Expired coupon"})").after(2000));
        });
        s->openEntry();
        s->typeOnHardware(QStringLiteral("OLD1"));
        s->click(s->codes()->applyButton());
        QVERIFY(s->controller->checkingCode());
        BigButton *apply = s->codes()->applyButton();
        QVERIFY(!apply->isEnabled());
        QCOMPARE(apply->label(), QStringLiteral("Checking…"));
        QCOMPARE(apply->width(), CodeBlock::applyWidth);
        // A longer word widens the button rather than being cut.
        s->controller->setLanguage(QStringLiteral("mk"));
        SummaryScene::settle();
        QCOMPARE(apply->label(), QStringLiteral("Се проверува…"));
        QCOMPARE(apply->shownLabel(), apply->label());
        QVERIFY(apply->width() > CodeBlock::applyWidth);
        s->controller->setLanguage(QStringLiteral("en"));
        SummaryScene::settle();
        QCOMPARE(apply->width(), CodeBlock::applyWidth);
        QVERIFY(!s->page->payButton()->isEnabled());
        s->click(s->codes()->keyboard()->keyLabelled(QStringLiteral("Apply")));
        s->pressEnter();
        QVERIFY(processEventsUntil([&] { return s->control->count(QStringLiteral("/codes/check")) == 3; }));
        awaitCheck(*s);
        QVERIFY(apply->isEnabled());
        QCOMPARE(apply->label(), QStringLiteral("Apply"));
        QVERIFY(s->page->payButton()->isEnabled());
        QCOMPARE(s->codes()->field()->findChild<StyledLabel *>(QStringLiteral("fieldError"))->text(),
                 QStringLiteral("Expired coupon"));
    }

    // The answers of a real Control: a code taken, one refused with
    // Control's reason, a check that fails, and a discount above the whole
    // cart, which takes off only what the cart costs.
    void liveChecks_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("total");
        QTest::newRow("accepted") << FakeReply::json(200, R"({"ok":true,"kind":"coupon","code":"SPRING",)"
                                                          R"("label":"Spring sale","discount":15000})")
                                  << "" << "-150 ден." << "1.350 ден.";
        QTest::newRow("refused") << FakeReply::json(422, R"({"message":"Expired coupon"})") << "Expired coupon" << ""
                                 << "1.500 ден.";
        QTest::newRow("check fails") << FakeReply::json(500, "{}") << "Codes cannot be checked right now." << ""
                                     << "1.500 ден.";
        QTest::newRow("more than the cart") << FakeReply::json(200, R"({"ok":true,"kind":"gift_card","code":"BIG",)"
                                                                    R"("label":"","discount":99999999})")
                                            << "" << "-1.500 ден." << "0 ден.";
    }
    void liveChecks()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        QFETCH(QString, discount);
        QFETCH(QString, total);
        auto s = live(catalogJson(QStringLiteral("Monthly"), 150000, true),
                      [&](LiveControlFixture &control) { control.server.route("POST", "/codes/check", reply); });
        s->openEntry();
        s->typeOnHardware(QStringLiteral("spring"));
        s->click(s->codes()->applyButton());
        awaitCheck(*s);
        QCOMPARE(s->control->server.requests().last().target, QStringLiteral("/codes/check"));
        QCOMPARE(s->card()->total()->text(), total);
        OrderRow *row = s->row(QStringLiteral("summaryDiscountRow"));
        QCOMPARE(row != nullptr, !discount.isEmpty());
        if (row) {
            QCOMPARE(row->amount()->text(), discount);
            QVERIFY(!s->page->codeEntryOpen());
            QVERIFY(!s->codes()->isVisible());
            // Without a label of its own the discount is called one.
            QVERIFY(row->title()->text() == u"Spring sale" || row->title()->text() == u"Discount");
        } else {
            QVERIFY(s->page->codeEntryOpen());
            QCOMPARE(s->page->code()->text(), QStringLiteral("spring"));
            auto *shown = s->codes()->field()->findChild<StyledLabel *>(QStringLiteral("fieldError"));
            QVERIFY(shown->isVisible());
            QCOMPARE(shown->text(), error);
        }
    }

    // The entry and what was typed outlive the page's updates while the
    // summary is shown; a new visit to the summary starts closed and empty.
    void entryLivesWithThePage()
    {
        auto s = demo(monthly);
        s->openEntry();
        s->tap(QStringLiteral("AB"));
        s->controller->setLanguage(QStringLiteral("mk"));
        SummaryScene::settle();
        QVERIFY(s->page->codeEntryOpen());
        QCOMPARE(s->page->code()->text(), QStringLiteral("AB"));
        QCOMPARE(s->codes()->applyButton()->label(), QStringLiteral("Примени"));
        QVERIFY(s->codes()->keyboard()->keyLabelled(QStringLiteral("Примени")));

        s->controller->back();
        s->controller->submitAddons();
        QCOMPARE(s->controller->step(), KioskStep::summary);
        auto *again = s->window->hold(new SummaryScreen(*s->controller, s->window.get()));
        QVERIFY(!again->codeEntryOpen());
        QVERIFY(again->code()->text().isEmpty());
        QVERIFY(again->codeBlock()->opener()->isVisible());
    }

    // The page may be gone before Control answers: the answer still reaches
    // the cart, and nothing touches the page that was.
    void pageGoneDuringCheck()
    {
        auto s = demo(monthly);
        s->openEntry();
        s->typeOnHardware(QStringLiteral("JOINNOW10"));
        s->click(s->codes()->applyButton());
        QVERIFY(s->controller->checkingCode());
        delete s->page.data();
        QVERIFY(!s->page);
        s->answer();
        QCOMPARE(s->controller->cart().code, QStringLiteral("JOINNOW10"));
    }

    // A sum no qint64 holds, or a line priced below nothing, cannot be
    // paid here: the total stays at its largest instead of turning
    // negative, Pay is off and the page says to ask the staff.
    void overLimitCannotBePaid_data()
    {
        constexpr qint64 most = std::numeric_limits<qint64>::max();
        QTest::addColumn<qint64>("price");
        QTest::addColumn<qint64>("addon");
        QTest::addColumn<bool>("payable");
        QTest::addColumn<qint64>("total");
        QTest::newRow("the largest price") << most << qint64(-1) << true << most;
        QTest::newRow("the largest price and an add-on") << most << qint64(20000) << false << most;
        QTest::newRow("an add-on priced below nothing") << qint64(150000) << qint64(-20000) << false << qint64(130000);
        QTest::newRow("an ordinary sale") << qint64(150000) << qint64(20000) << true << qint64(170000);
    }
    void overLimitCannotBePaid()
    {
        QFETCH(qint64, price);
        QFETCH(qint64, addon);
        QFETCH(bool, payable);
        QFETCH(qint64, total);
        const bool withAddon = addon != -1;
        const QByteArray addons = withAddon ? QStringLiteral(R"([{"id":9,"name":"Towel","amount":%1}])").arg(addon).toUtf8()
                                            : QByteArray("[]");
        auto s = std::make_unique<SummaryScene>(
            OnControl{.catalog = catalogJson(QStringLiteral("Monthly"), price, false, addons)}, QSize(800, 600));
        s->controller->start();
        s->controller->choose(s->controller->catalog().memberships.first());
        if (withAddon)
            s->controller->toggleAddon(s->controller->catalog().addons.first());
        toSummary(*s, newMember(QStringLiteral("Petra Nova")));
        s->open();

        QCOMPARE(s->controller->cart().overLimit(), !payable);
        QCOMPARE(s->card()->total()->text(), formatMoney(total, mkd));
        QVERIFY(!s->card()->total()->text().startsWith(QLatin1Char('-')));
        BigButton *pay = s->page->payButton();
        QCOMPARE(pay->isEnabled(), payable);
        QVERIFY(!pay->label().contains(QStringLiteral("-")));
        auto *message = s->page->findChild<StyledLabel *>(QStringLiteral("summaryOverLimitText"));
        QCOMPARE(message->isVisible(), !payable);
        QCOMPARE(message->text(),
                 QStringLiteral("This amount cannot be paid at the kiosk. Please ask the staff for help."));
        QStringList faults;
        QTRY_VERIFY2((faults = layoutFaults(s->page)).isEmpty(), qPrintable(faults.join(u'\n')));
        if (payable)
            return;
        // A tap on Pay makes no order.
        s->page->scaffold()->scrollArea()->ensureWidgetVisible(pay);
        SummaryScene::settle();
        QTest::mouseClick(pay, Qt::LeftButton);
        QCOMPARE(s->controller->step(), KioskStep::summary);
        QCOMPARE(s->control->count(QStringLiteral("/orders")), 0);
    }

    // Control out of reach for a refresh: the frame says the kiosk is
    // reconnecting and Pay waits until Control answers again.
    void payWaitsWhileReconnecting()
    {
        auto s = live(catalogJson(QStringLiteral("Monthly"), 150000, false));
        BigButton *pay = s->page->payButton();
        QWidget *note = s->page->findChild<QWidget *>(QStringLiteral("scaffoldNotice"));
        QVERIFY(note);
        QVERIFY(pay->isEnabled());
        QVERIFY(!note->isVisible());

        s->control->setHealth(FakeReply::json(503, R"({"message":"restarting"})"));
        runTask(s->controller->refresh());
        QVERIFY(s->controller->reconnecting());
        QCOMPARE(s->controller->step(), KioskStep::summary);
        QVERIFY(note->isVisible());
        QVERIFY(!pay->isEnabled());

        s->control->setHealth(FakeReply::json(200, LiveControlFixture::healthy()));
        runTask(s->controller->refresh());
        QVERIFY(!s->controller->reconnecting());
        QVERIFY(!note->isVisible());
        QVERIFY(pay->isEnabled());
    }

    // Long names, a 200-character code, amounts of 2^53 and a discount
    // larger than everything: at every screen size nothing lies on top of
    // anything else, nothing leaves the page, and no amount is cut.
    void extremes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("applied");
        for (const QSize size : {QSize(1920, 1080), QSize(1080, 1920), QSize(800, 600)}) {
            const QByteArray name = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
            QTest::newRow((name + " with the code entry").constData()) << size << false;
            QTest::newRow((name + " with the discount").constData()) << size << true;
        }
    }
    void extremes()
    {
        QFETCH(QSize, size);
        QFETCH(bool, applied);
        const QString longName = QString(QStringLiteral("Unlimited premium membership ")).repeated(10).left(300);
        const QString code = QString(QStringLiteral("X7")).repeated(100);
        const QByteArray addons = QStringLiteral(R"([{"id":9,"name":"%1","amount":%2,"unit":"%1"}])")
                                      .arg(longName)
                                      .arg(hugeSummaryAmount)
                                      .toUtf8();
        const QByteArray answer =
            applied ? QStringLiteral(R"({"ok":true,"kind":"coupon","code":"%1","label":"%1","discount":%2})")
                          .arg(code)
                          .arg(std::numeric_limits<qint64>::max())
                          .toUtf8()
                    : QStringLiteral(R"({"ok":false,"message":"%1"})").arg(longName).toUtf8();
        MemberInput member = newMember(longName, longName + QStringLiteral("@example.mk"), QStringLiteral("070111222"));
        member.photo = bandsPicture();
        auto s = std::make_unique<SummaryScene>(
            OnControl{.catalog = catalogJson(longName, hugeSummaryAmount, true, addons),
                      .script = [&](LiveControlFixture &control) {
                          control.server.route("POST", "/codes/check", FakeReply::json(200, answer));
                      }},
            size);
        s->controller->start();
        s->controller->choose(s->controller->catalog().memberships.first());
        s->controller->chooseNew();
        s->controller->submitDetails(member);
        QCOMPARE(s->controller->step(), KioskStep::addons);
        s->controller->toggleAddon(s->controller->catalog().addons.first());
        s->controller->submitAddons();
        s->open();

        s->openEntry();
        s->page->code()->setText(code);
        s->click(s->codes()->applyButton());
        awaitCheck(*s);
        QCOMPARE(s->controller->cart().code.has_value(), applied);
        if (!applied)
            QCOMPARE(s->page->code()->text(), code);
        // The column takes its full width where there is room, in the middle.
        // Laid out once every posted layout request has run (on a busy
        // machine some are still queued here).
        const QWidget *column = s->page->findChild<QWidget *>(QStringLiteral("summaryColumn"));
        const auto room = [&] { return s->page->body()->width(); };
        QTRY_COMPARE(column->width(), qMin(room(), SummaryScreen::columnWidth));
        const auto left = [&] { return column->mapTo(s->page->body(), QPoint()).x(); };
        QTRY_VERIFY(qAbs(left() - (room() - left() - column->width())) <= 1);
        QStringList faults;
        QTRY_VERIFY2((faults = layoutFaults(s->page)).isEmpty(), qPrintable(faults.join(u'\n')));
        const QString expectedTotal = formatMoney(applied ? 0 : 2 * hugeSummaryAmount, mkd);
        QCOMPARE(s->card()->total()->text(), expectedTotal);
        QList<ShrinkToFitLabel *> amounts{s->card()->total()};
        for (OrderRow *row : s->card()->rows())
            if (row->amount())
                amounts << row->amount();
        for (ShrinkToFitLabel *amount : amounts)
            QCOMPARE(amount->shownText(), amount->text());
        if (applied)
            QCOMPARE(s->row(QStringLiteral("summaryDiscountRow"))->amount()->text(),
                     QLatin1Char('-') + formatMoney(2 * hugeSummaryAmount, mkd));
    }
};

KIOSK_TEST_MAIN(TestSummaryScreen)
#include "test_summary_screen.moc"
