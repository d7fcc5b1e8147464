/*
 * Builds the page where a member finds their profile, around a ScanOrType part that accepts a
 * reader scan, a camera scan or a typed e-mail address. The constructor configures that part,
 * prefills the address, wires its signals and places its cards in a row whose direction arrange
 * sets from the screen's orientation on each resize. sync refreshes texts and the send button's
 * state on controller changes and on every keystroke. Reader scans pass through _scanned, which
 * empties the scan text and takes focus back. Camera scans go straight to the controller, and a
 * typed address reaches profileByEmail only through _sendCode's check.
 */
#include "ui/screens/profile/profile_find_screen.h"

#include "ui/screens/shared/page_parts.h"
#include "ui/screens/profile/profile_rules.h"
#include "ui/screens/shared/scan_or_type.h"
#include "core/state/kiosk_controller.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/responsive.h"

#include <QBoxLayout>
#include <QPointer>

ProfileFindScreen::ProfileFindScreen(KioskController &controller, QWidget *parent)
    : ScanOrTypePage(controller, {.showBack = true, .showStartOver = true, .scroll = true}, parent)
{
    followOnly(Follow::profile);
    setObjectName(QStringLiteral("profileFindScreen"));

    m_title = PageParts::label("profileFindTitle", StyledLabel::role(&KioskTheme::displaySmall), true);
    m_sub = PageParts::label("profileFindSub", StyledLabel::fixed(18, 400, &KioskPalette::muted), true);

    // The scan card, the camera button, and the e-mail card, whose field
    // alone turns to typing.
    m_find = new ScanOrType(this, {.prefix = QStringLiteral("profile"),
                                   .step = KioskStep::profileFind,
                                   .scanMinimum = scanMinimum,
                                   .tappableCard = false,
                                   .cardGap = 12,
                                   .keyboardGap = 16,
                                   .errorGap = 14,
                                   .fieldIcon = QStringLiteral("alternate_email"),
                                   .submitIcon = QStringLiteral("mail"),
                                   .cardName = "profileEmailCard",
                                   .titleName = "profileEmailTitle",
                                   .subName = "profileEmailSub",
                                   .fieldName = "profileEmailField",
                                   .submitName = "profileSendCode",
                                   .submitBoxName = "profileSendBox",
                                   .errorName = "profileFindError",
                                   .errorBoxName = "profileFindErrorBox"});
    // Prefilled from the controller, so an address already entered is still there when the page is
    // built again.
    m_find->typedText().setText(controller.profileEmail());
    // Reader scans go through _scanned to empty the scan text and refocus; camera scans need
    // neither and go to the controller directly.
    connect(m_find, &ScanOrType::readerScanned, this, [this](const QString &text) { _scanned(text); });
    connect(m_find, &ScanOrType::cameraScanned, this,
            [this](const QString &text) { this->controller().profileScan(text); });
    connect(m_find, &ScanOrType::submitted, this, &ProfileFindScreen::_sendCode);
    connect(m_find, &ScanOrType::typingStarted, this, &ProfileFindScreen::sync);
    // The send button follows every change of the address.
    connect(&m_find->typedText(), &TextEditingController::changed, this, &ProfileFindScreen::sync);

    m_cards = new QWidget;
    m_cards->setObjectName(QStringLiteral("profileCards"));
    m_cardsRow = new QBoxLayout(QBoxLayout::LeftToRight, m_cards);
    m_cardsRow->setContentsMargins(0, 0, 0, 0);
    m_cardsRow->setSpacing(16);
    auto *scanColumn = new QVBoxLayout;
    scanColumn->setSpacing(12);
    // The scan card takes whatever height the column has left above the camera button.
    scanColumn->addWidget(m_find->scanCard(), 1);
    scanColumn->addWidget(m_find->camera());
    m_cardsRow->addLayout(scanColumn);
    // The row's order matters: index 0 is the scan column and index 1 the e-mail card, which is
    // what arrange's stretch indices assume.
    m_cardsRow->addWidget(m_find->typingCard());

    auto *column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(28);
    column->addWidget(m_title);
    column->addSpacing(6);
    column->addWidget(m_sub);
    column->addSpacing(26);
    m_find->addTo(column, m_cards);
    column->addSpacing(20);
    column->addStretch(1);

    // Arranged once here, because the first resize may come later than the first paint.
    arrange();
    sync();
}

ProfileFindScreen::~ProfileFindScreen() = default;

void ProfileFindScreen::sync()
{
    const Strings t = controller().t();
    const bool busy = controller().profileBusy();
    m_title->setText(t.get(QStringLiteral("profile_title")));
    m_sub->setText(t.get(QStringLiteral("profile_sub")));

    // The send button needs an address that looks right and no profile request under way; busy is
    // also passed on by itself to the part.
    m_find->show({.scanSub = t.get(QStringLiteral("profile_scan_sub")),
                  .title = t.get(QStringLiteral("profile_or_email")),
                  .sub = t.get(QStringLiteral("profile_email_sub")),
                  .field = t.get(QStringLiteral("email")),
                  .submit = t.get(QStringLiteral("profile_send_code"))},
                 busy, ProfileRules::emailLooksRight(emailText().text()) && !busy, controller().profileError());
}

void ProfileFindScreen::resizeEvent(QResizeEvent *event)
{
    ScanOrTypePage::resizeEvent(event);
    arrange();
    // The row's direction is set first, then the part places its pieces again.
    m_find->place();
}

void ProfileFindScreen::arrange()
{
    // Portrait: the scan card, the camera button and the e-mail card one
    // below the other. Otherwise side by side at equal heights, the scan
    // column taking five shares of the width and the e-mail card four.
    const bool portrait = Responsive::of(this).portrait();
    m_cardsRow->setDirection(portrait ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Side by side, the space after the 16-pixel gap is split 5 to 4: from 900 pixels, 884 are
    // left, about 491 for scanning and 393 for the e-mail card.
    m_cardsRow->setStretch(0, portrait ? 0 : 5);
    m_cardsRow->setStretch(1, portrait ? 0 : 4);
}

void ProfileFindScreen::_sendCode()
{
    // Repeats sync's test, so a submit while busy or with a bad address does nothing even if it
    // arrives before the button is disabled.
    if (!ProfileRules::emailLooksRight(emailText().text()) || controller().profileBusy())
        return;
    controller().profileByEmail(emailText().text());
}

QCoro::Task<void> ProfileFindScreen::_scanned(QString text)
{
    // A blank scan is dropped without emptying anything.
    if (text.trimmed().isEmpty())
        co_return;
    QPointer<ProfileFindScreen> self(this);
    // Emptied also when the flow is busy and ignores the scan: the next card
    // starts from nothing.
    m_find->scanText().clear();
    co_await controller().profileScan(text);
    if (!self)
        co_return;
    // Focus comes back only if the page outlived the request, so the next card goes to the scan
    // field.
    m_find->takeFocus();
}
