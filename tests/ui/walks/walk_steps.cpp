/*
 * Customer steps shared by the UI walks, each driving a WalkingKiosk with taps and keys and
 * returning false at the first page or control that fails to appear. identifyByCard sets the
 * member search's answer before it reaches the member page. It then checks that the reader input
 * holds focus, types the card with virtual gaps and presses Return.
 */
#include "walk_steps.h"

#include "core/api/demo_data.h"
#include "core/api/json_read.h"
#include "ui/screens/sale/member_screen.h"
#include "ui/widgets/reader_input.h"

#include <QApplication>
#include <QTest>

namespace Walk {

MemberMatch demoMember(const QString &key)
{
    // Calls value() on the lookup with no check, so the key must name a demo member, such as
    // memberBCard or memberAPhone.
    return DemoData::members().find(key).value();
}

QByteArray searchFinds(const MemberMatch &match)
{
    return JsonRead::dump(Json{{"member", match.toJson()}});
}

void readCard(WalkingKiosk &kiosk, const QString &card, int gapMs)
{
    // The clock moves only between characters, so a card of n characters spans (n-1)*gapMs of
    // virtual time; a 10-digit card at 3 ms spans 27 ms.
    for (qsizetype i = 0; i < card.size(); ++i) {
        if (i > 0)
            kiosk.clock().advance(gapMs);
        QTest::keyClick(QApplication::focusWidget(), card.at(i).toLatin1());
    }
}

bool chooseOnCatalog(WalkingKiosk &kiosk, const QString &tab, const QString &choice)
{
    return kiosk.tap(QStringLiteral("attractStart")) && kiosk.at(QStringLiteral("catalogScreen")) && kiosk.tap(tab)
           && kiosk.tap(choice);
}

bool signUpForMonthly(WalkingKiosk &kiosk)
{
    return chooseOnCatalog(kiosk, QStringLiteral("tabMemberships"), QStringLiteral("durationChip1"))
           && kiosk.at(QStringLiteral("memberScreen")) && kiosk.tap(QStringLiteral("memberNewCard"))
           && kiosk.at(QStringLiteral("detailsScreen"));
}

bool skipPhoto(WalkingKiosk &kiosk)
{
    return kiosk.at(QStringLiteral("photoScreen"))
           && kiosk.until([&] { return kiosk.find(QStringLiteral("photoSkip"))->isVisible(); })
           && kiosk.tap(QStringLiteral("photoSkip"));
}

bool identifyByCard(WalkingKiosk &kiosk)
{
    // Set before the page shows, so the search the card starts finds member B; on the demo service
    // answerMemberSearch does nothing.
    kiosk.answerMemberSearch(searchFinds(demoMember(memberBCard)));
    if (!kiosk.at(QStringLiteral("memberScreen")))
        return false;
    auto *member = kiosk.pageAs<MemberScreen>();
    // Keys go to whatever holds focus, so a reader without focus would never see the card; the
    // warning names the focused widget.
    if (QApplication::focusWidget() != member->readerInput()) {
        qWarning("the reader types into %s",
                 QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "nothing");
        return false;
    }
    readCard(kiosk, memberBCard, 3);
    // Return ends the read; the member page should then hand over to the add-ons page.
    WalkingKiosk::pressKey(Qt::Key_Return);
    return kiosk.at(QStringLiteral("addonsScreen"));
}

} // namespace Walk
