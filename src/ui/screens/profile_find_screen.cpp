/*
 * The page where a member finds their profile either with a card or QR code or by e-mail. By
 * default, key input goes into m_scan through the scan card's reader input. ReaderScan reports a
 * scan when input goes quiet or on Enter, and _scanned passes it to the controller. A tap on the
 * e-mail field switches once into e-mail mode: the scanner is held, the reader input types into
 * m_email, an on-screen keyboard is added, and Enter or the send button calls _sendCode. sync
 * mirrors the busy flag, the error and the address check onto the widgets, while _arrange and
 * CardsKeyboard follow the screen size.
 */
#include "screens/profile_find_screen.h"

#include "screens/cards_keyboard.h"
#include "screens/profile_rules.h"
#include "screens/reader_scan.h"
#include "screens/scan_card.h"
#include "screens/scanner_surroundings.h"
#include "state/kiosk_controller.h"
#include "theming/styled_label.h"
#include "widgets/big_button.h"
#include "widgets/camera_qr_scanner.h"
#include "widgets/kiosk_text_field.h"
#include "widgets/on_screen_keyboard.h"
#include "widgets/reader_input.h"
#include "widgets/responsive.h"
#include "widgets/surface_card.h"

#include <QBoxLayout>
#include <QPointer>

namespace {

constexpr int cardPadding = 24;

// Made with no parent; the label is reparented when its layout is installed under body() or a
// card.
StyledLabel *label(const char *name, StyledLabel::StyleOf style, bool wrap)
{
    auto *l = new StyledLabel(std::move(style));
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(wrap);
    return l;
}

// A part shown only sometimes, with its gap above it, so that the gap goes
// with it.
QWidget *withGapAbove(QWidget *content, int gap, const char *name)
{
    // With null content the box starts empty and is filled later, as the keyboard box is in
    // _startEmail.
    auto *box = new QWidget;
    box->setObjectName(QString::fromLatin1(name));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, gap, 0, 0);
    column->setSpacing(0);
    if (content)
        column->addWidget(content);
    return box;
}

// Returns a style function, so the muted colour is read from whichever theme is applied.
StyledLabel::StyleOf mutedLines(qreal size)
{
    return [size](const KioskTheme &theme) {
        TextStyle style = TextStyle::roboto(size, 400, theme.palette.muted);
        style.lineHeight = 1.4;
        return style;
    };
}

} // namespace

ProfileFindScreen::ProfileFindScreen(KioskController &controller, QWidget *parent)
    : ScaffoldPage(controller, {.showBack = true, .showStartOver = true, .scroll = true}, parent)
{
    setObjectName(QStringLiteral("profileFindScreen"));
    // The field starts with the address the controller already holds.
    m_email.setText(controller.profileEmail());

    m_title = label("profileFindTitle", StyledLabel::role(&KioskTheme::displaySmall), true);
    m_sub = label("profileFindSub", StyledLabel::fixed(18, 400, &KioskPalette::muted), true);

    m_scanCard = new ScanCard(QStringLiteral("profile"), this);
    // Until e-mail mode starts, the reader input writes into m_scan, which ReaderScan watches.
    readerInput()->setController(&m_scan);
    m_readerScan = new ReaderScan(controller.scheduler(), m_scan, *readerInput(), scanMinimum, this);
    connect(m_readerScan, &ReaderScan::quiet, this, [this](const QString &text) { _scanned(text); });
    // The same Enter either sends the address or finishes a scan, depending on the mode.
    connect(m_readerScan, &ReaderScan::entered, this, [this](const QString &text) {
        if (m_emailMode)
            _sendCode();
        else
            _scanned(text);
    });

    m_camera = new BigButton(QString());
    m_camera->setObjectName(QStringLiteral("profileCameraButton"));
    m_camera->setIconName(QStringLiteral("photo_camera"));
    m_camera->setOutlined(true);
    m_camera->setExpand(true);
    connect(m_camera, &QPushButton::clicked, this, [this] { _scanWithCamera(); });

    m_emailCard = new SurfaceCard;
    m_emailCard->setObjectName(QStringLiteral("profileEmailCard"));
    auto *email = new QVBoxLayout(m_emailCard);
    email->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    email->setSpacing(0);
    m_emailTitle = label("profileEmailTitle", StyledLabel::role(&KioskTheme::titleLarge), true);
    m_emailSub = label("profileEmailSub", mutedLines(15), true);
    m_field = new KioskTextField(controller.scheduler(), &m_email, QString());
    m_field->setObjectName(QStringLiteral("profileEmailField"));
    m_field->setIcon(QStringLiteral("alternate_email"));
    // The first tap switches to e-mail mode before the controller is told of the touch; later taps
    // only touch.
    connect(m_field, &KioskTextField::tapped, this, [this] {
        _startEmail();
        this->controller().touch();
    });
    m_send = new BigButton(QString());
    m_send->setObjectName(QStringLiteral("profileSendCode"));
    m_send->setIconName(QStringLiteral("mail"));
    m_send->setExpand(true);
    connect(m_send, &QPushButton::clicked, this, &ProfileFindScreen::_sendCode);
    // The send button stays hidden, together with its gap, until e-mail mode starts.
    m_sendBox = withGapAbove(m_send, 12, "profileSendBox");
    m_sendBox->hide();
    email->addWidget(m_emailTitle);
    email->addSpacing(6);
    email->addWidget(m_emailSub);
    email->addSpacing(12);
    email->addWidget(m_field);
    email->addWidget(m_sendBox);
    email->addStretch(1);
    // The send button follows every change of the address.
    connect(&m_email, &TextEditingController::changed, this, &ProfileFindScreen::sync);

    m_cards = new QWidget;
    m_cards->setObjectName(QStringLiteral("profileCards"));
    // The direction and stretches set here are overwritten by _arrange.
    m_cardsRow = new QBoxLayout(QBoxLayout::LeftToRight, m_cards);
    m_cardsRow->setContentsMargins(0, 0, 0, 0);
    m_cardsRow->setSpacing(16);
    m_scanColumn = new QVBoxLayout;
    m_scanColumn->setSpacing(12);
    m_scanColumn->addWidget(m_scanCard, 1);
    m_scanColumn->addWidget(m_camera);
    m_cardsRow->addLayout(m_scanColumn);
    m_cardsRow->addWidget(m_emailCard);

    // Left empty until _startEmail places the keyboard in it.
    m_keyboardBox = withGapAbove(nullptr, 16, "profileKeyboardBox");
    m_keyboardBox->hide();
    m_error = label("profileFindError", StyledLabel::fixed(16, 500, &KioskPalette::dangerText), true);
    m_errorBox = withGapAbove(m_error, 14, "profileFindErrorBox");
    m_errorBox->hide();

    auto *column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(28);
    column->addWidget(m_title);
    column->addSpacing(6);
    column->addWidget(m_sub);
    column->addSpacing(26);
    column->addWidget(m_cards);
    column->addWidget(m_keyboardBox);
    column->addWidget(m_errorBox);
    column->addSpacing(20);
    column->addStretch(1);
    // Given the cards, the keyboard box and the error box. resizeEvent asks it to place them, and
    // _startEmail tells it which field and keyboard are typing.
    m_placement = new CardsKeyboard(scaffold(), m_cards, m_keyboardBox, m_errorBox, this);

    _arrange();
    sync();
}

ProfileFindScreen::~ProfileFindScreen() = default;

ReaderInput *ProfileFindScreen::readerInput() const
{
    return m_scanCard->readerInput();
}

void ProfileFindScreen::sync()
{
    const Strings t = controller().t();
    const bool busy = controller().profileBusy();
    m_title->setText(t.get(QStringLiteral("profile_title")));
    m_sub->setText(t.get(QStringLiteral("profile_sub")));

    m_scanCard->setTexts(t.get(QStringLiteral("scan_title")), t.get(QStringLiteral("profile_scan_sub")),
                         t.get(QStringLiteral("scan_waiting")));
    m_scanCard->setBusy(busy);
    m_camera->setLabel(t.get(QStringLiteral("scan_with_camera")));
    m_camera->setEnabled(!busy);

    m_emailTitle->setText(t.get(QStringLiteral("profile_or_email")));
    m_emailSub->setText(t.get(QStringLiteral("profile_email_sub")));
    m_emailCard->setAccessibleName(m_emailTitle->text());
    m_field->setLabel(t.get(QStringLiteral("email")));
    // The field shows as focused only in e-mail mode.
    m_field->setFocused(m_emailMode);
    m_send->setLabel(t.get(QStringLiteral("profile_send_code")));
    m_send->setEnabled(ProfileRules::emailLooksRight(m_email.text()) && !busy);
    m_sendBox->setVisible(m_emailMode);
    // The keyboard exists only after e-mail mode has started.
    if (m_keyboard) {
        m_keyboard->setDoneLabel(t.get(QStringLiteral("profile_send_code")));
        m_keyboard->setSpaceLabel(t.get(QStringLiteral("space")));
    }

    const std::optional<QString> &error = controller().profileError();
    m_error->setText(error.value_or(QString()));
    m_error->setAccessibleName(m_error->text());
    // The error box, and its gap, is hidden whenever the controller has no error.
    m_errorBox->setVisible(error.has_value());
}

void ProfileFindScreen::showEvent(QShowEvent *event)
{
    ScaffoldPage::showEvent(event);
    _takeFocus();
}

void ProfileFindScreen::resizeEvent(QResizeEvent *event)
{
    ScaffoldPage::resizeEvent(event);
    _arrange();
    // The direction is set by _arrange before the placement is worked out again.
    m_placement->place();
}

void ProfileFindScreen::_arrange()
{
    // Portrait: the scan card, the camera button and the e-mail card one
    // below the other. Otherwise side by side at equal heights, the scan
    // column taking five shares of the width and the e-mail card four.
    const bool portrait = Responsive::of(this).portrait();
    m_cardsRow->setDirection(portrait ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Index 0 is the scan column and index 1 is the e-mail card; stacked, neither gets a share.
    m_cardsRow->setStretch(0, portrait ? 0 : 5);
    m_cardsRow->setStretch(1, portrait ? 0 : 4);
}

void ProfileFindScreen::_takeFocus()
{
    // Once the flow has left this step the page only fades out under the
    // next one, whose input the keys belong to.
    if (controller().step() != KioskStep::profileFind)
        return;
    readerInput()->setFocus(Qt::OtherFocusReason);
}

void ProfileFindScreen::_startEmail()
{
    // Runs only once; a second tap on the field changes nothing.
    if (m_emailMode)
        return;
    m_emailMode = true;
    // A hardware keyboard now types the address, and its Enter sends it.
    m_readerScan->setHeld(true);
    readerInput()->setController(&m_email);
    const Strings t = controller().t();
    // The keyboard's done key sends the code. Its labels are passed in here because sync sets them
    // only once m_keyboard exists.
    m_keyboard = new OnScreenKeyboard(controller().scheduler(), &m_email, KeyboardLayout::email, [this] { _sendCode(); },
                                      t.get(QStringLiteral("profile_send_code")), t.get(QStringLiteral("space")), true);
    m_keyboard->setObjectName(QStringLiteral("profileKeyboard"));
    m_keyboard->setAccessibleName(QStringLiteral("keyboard"));
    m_keyboardBox->layout()->addWidget(m_keyboard);
    m_keyboardBox->show();
    m_placement->setTyping(m_field, m_keyboard);
    sync();
    // Focus goes back to the reader input, which now types into m_email.
    _takeFocus();
}

void ProfileFindScreen::_sendCode()
{
    // The check is repeated here because Enter from the reader or the keyboard reaches this
    // without going through the send button's enabled state.
    if (!ProfileRules::emailLooksRight(m_email.text()) || controller().profileBusy())
        return;
    controller().profileByEmail(m_email.text());
}

QCoro::Task<void> ProfileFindScreen::_scanned(QString text)
{
    // Blank input is dropped before anything reaches the controller.
    if (text.trimmed().isEmpty())
        co_return;
    // Guards against the page being destroyed while the controller handles the scan.
    QPointer<ProfileFindScreen> self(this);
    // Emptied also when the flow is busy and ignores the scan: the next card
    // starts from nothing.
    m_scan.clear();
    co_await controller().profileScan(text);
    if (!self)
        co_return;
    // The reader input gets its focus back for the next card, as long as the flow is still on this
    // step.
    _takeFocus();
}

QCoro::Task<void> ProfileFindScreen::_scanWithCamera()
{
    // Opening the camera counts as activity, so the controller is told first.
    controller().touch();
    QPointer<ProfileFindScreen> self(this);
    const std::optional<QString> text = co_await CameraQrScanner::show(this, scannerSurroundingsOf(controller()));
    if (!self)
        co_return;
    // Focus is taken back whether or not the camera read anything.
    _takeFocus();
    // A camera result goes to the controller directly, without the blank check or the clearing of
    // m_scan that _scanned does.
    if (text)
        co_await controller().profileScan(*text);
}
