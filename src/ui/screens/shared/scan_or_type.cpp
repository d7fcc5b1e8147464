/*
 * Runs a page's two ways in: a scan card fed by a hardware reader or by the camera, and a typing
 * card whose field, once tapped, brings up an on-screen keyboard. At first the reader's input
 * types into m_scan, which ReaderScan watches for a finished read. startTyping switches the input
 * to m_typed, holds the scanner and makes the keyboard, and from then on Enter submits instead of
 * scanning. The page calls addTo() once to put the cards, keyboard box and error box into its
 * column, then show() on each sync and place() when laying out. Results leave as readerScanned,
 * cameraScanned, submitted and typingStarted.
 */
#include "ui/screens/shared/scan_or_type.h"

#include "ui/chrome/scaffold_page.h"
#include "ui/screens/shared/cards_keyboard.h"
#include "ui/screens/shared/page_parts.h"
#include "ui/screens/shared/reader_scan.h"
#include "ui/screens/shared/scan_card.h"
#include "ui/screens/shared/scanner_surroundings.h"
#include "core/state/kiosk_controller.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/camera_qr_scanner.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "ui/widgets/reader_input.h"
#include "ui/widgets/surface_card.h"
#include "ui/widgets/tappable_card.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

StyledLabel::StyleOf mutedLines(qreal size)
{
    return [size](const KioskTheme &theme) {
        TextStyle style = TextStyle::roboto(size, 400, theme.palette.muted);
        style.lineHeight = 1.4;
        return style;
    };
}

} // namespace

ScanOrType::ScanOrType(ScaffoldPage *page, Options options)
    : QObject(page), m_page(page), m_controller(page->controller()), m_options(std::move(options))
{
    KioskController &controller = m_controller;
    const Options &o = m_options;

    // The scan card, with the reader's input in its top left corner.
    m_scanCard = new ScanCard(o.prefix, page);
    // Until typing starts the reader's characters go to m_scan, where ReaderScan counts and times
    // them.
    readerInput()->setController(&m_scan);
    m_readerScan = new ReaderScan(controller.scheduler(), m_scan, *readerInput(), o.scanMinimum, this);
    connect(m_readerScan, &ReaderScan::quiet, this, &ScanOrType::readerScanned);
    connect(m_readerScan, &ReaderScan::entered, this, [this](const QString &text) {
        // Enter submits once typing has begun; before that it ends a scan with the text the input
        // holds.
        if (m_typing)
            emit submitted();
        else
            emit readerScanned(text);
    });

    m_camera = new BigButton(QString());
    m_camera->setObjectName(o.prefix + QStringLiteral("CameraButton"));
    m_camera->setIconName(QStringLiteral("photo_camera"));
    m_camera->setOutlined(true);
    m_camera->setExpand(true);
    connect(m_camera, &QPushButton::clicked, this, [this] { _scanWithCamera(); });

    // The typing card: its title, perhaps a line under it, the field, and
    // the button that sends what is typed once typing has begun.
    QWidget *card = nullptr;
    // With a tappable card, a tap anywhere on it begins typing; a plain card begins typing only
    // from its field.
    if (o.tappableCard) {
        auto *tappable = new TappableCard;
        connect(tappable, &QAbstractButton::clicked, this, &ScanOrType::startTyping);
        card = tappable;
    } else {
        card = new SurfaceCard;
    }
    m_card = card;
    m_card->setObjectName(QString::fromLatin1(o.cardName));
    auto *column = new QVBoxLayout(m_card);
    // Its texts start where the scan card's do.
    column->setContentsMargins(ScanCard::padding, ScanCard::padding, ScanCard::padding, ScanCard::padding);
    column->setSpacing(0);
    m_title = PageParts::label(o.titleName, StyledLabel::role(&KioskTheme::titleLarge), true);
    column->addWidget(m_title);
    if (o.subName) {
        m_sub = PageParts::label(o.subName, mutedLines(15), true);
        column->addSpacing(6);
        column->addWidget(m_sub);
    }
    // The field shows and edits m_typed, the same text the keyboard and, after startTyping, the
    // reader's input write into.
    m_field = new KioskTextField(controller.scheduler(), &m_typed, QString());
    m_field->setObjectName(QString::fromLatin1(o.fieldName));
    m_field->setIcon(o.fieldIcon);
    connect(m_field, &KioskTextField::tapped, this, [this] {
        startTyping();
        m_controller.touch();
    });
    m_submit = new BigButton(QString());
    m_submit->setObjectName(QString::fromLatin1(o.submitName));
    m_submit->setIconName(o.submitIcon);
    m_submit->setExpand(true);
    connect(m_submit, &QPushButton::clicked, this, &ScanOrType::submitted);
    // Hidden until typing starts; the box carries the cardGap above the button so that the gap
    // hides with it.
    m_submitBox = PageParts::withGapAbove(m_submit, o.cardGap, o.submitBoxName);
    m_submitBox->hide();
    column->addSpacing(o.cardGap);
    column->addWidget(m_field);
    column->addWidget(m_submitBox);
    column->addStretch(1);
    if (auto *tappable = qobject_cast<TappableCard *>(m_card)) {
        tappable->keepOwnTaps(m_field);
        tappable->keepOwnTaps(m_submitBox);
    }

    // The latin-1 name is kept in a local so its pointer stays valid during the call; withGapAbove
    // copies it at once.
    const QByteArray keyboardBoxName = (o.prefix + QStringLiteral("KeyboardBox")).toLatin1();
    // Empty until startTyping puts the keyboard into its layout.
    m_keyboardBox = PageParts::withGapAbove(nullptr, o.keyboardGap, keyboardBoxName.constData());
    m_keyboardBox->hide();
    m_error = PageParts::label(o.errorName, StyledLabel::fixed(16, 500, &KioskPalette::dangerText), true);
    m_errorBox = PageParts::withGapAbove(m_error, o.errorGap, o.errorBoxName);
    m_errorBox->hide();
}

ScanOrType::~ScanOrType() = default;

QWidget *ScanOrType::scanCard() const
{
    return m_scanCard;
}

QWidget *ScanOrType::camera() const
{
    return m_camera;
}

ReaderInput *ScanOrType::readerInput() const
{
    // The reader's input belongs to the scan card; this only hands it out.
    return m_scanCard->readerInput();
}

void ScanOrType::addTo(QVBoxLayout *column, QWidget *cards)
{
    column->addWidget(cards);
    column->addWidget(m_keyboardBox);
    column->addWidget(m_errorBox);
    // The placement exists only from here on, so addTo() must run before place() or startTyping().
    m_placement = new CardsKeyboard(m_page->scaffold(), cards, m_keyboardBox, m_errorBox, this);
}

void ScanOrType::show(const Texts &texts, bool busy, bool canSend, const std::optional<QString> &error)
{
    const Strings t = m_controller.t();
    // Kept for the keyboard's done key, which startTyping may create later.
    m_submitText = texts.submit;

    m_scanCard->setTexts(t.get(QStringLiteral("scan_title")), texts.scanSub, t.get(QStringLiteral("scan_waiting")));
    m_scanCard->setBusy(busy);
    m_camera->setLabel(t.get(QStringLiteral("scan_with_camera")));
    // The camera cannot be opened while a read is being looked up.
    m_camera->setEnabled(!busy);

    m_title->setText(texts.title);
    if (m_sub)
        m_sub->setText(texts.sub);
    m_card->setAccessibleName(m_title->text());
    m_field->setLabel(texts.field);
    // The field looks focused exactly while typing is on.
    m_field->setFocused(m_typing);
    m_submit->setLabel(texts.submit);
    m_submit->setEnabled(canSend);
    m_submitBox->setVisible(m_typing);
    // The keyboard exists only once typing has started; until then these labels go nowhere.
    if (m_keyboard) {
        m_keyboard->setDoneLabel(texts.submit);
        m_keyboard->setSpaceLabel(t.get(QStringLiteral("space")));
    }

    m_error->setText(error.value_or(QString()));
    m_error->setAccessibleName(m_error->text());
    // The box shows whenever an error is present, even an empty one, and hides for nullopt.
    m_errorBox->setVisible(error.has_value());
}

void ScanOrType::takeFocus()
{
    // Once the sale has left the page's step the page only fades out under
    // the next one, whose input the keys belong to: a lookup or camera scan
    // that ends now must not pull them back here.
    if (m_controller.step() != m_options.step)
        return;
    // After typing starts this same input edits m_typed, so a hardware keyboard types into the
    // field.
    readerInput()->setFocus(Qt::OtherFocusReason);
}

void ScanOrType::place()
{
    m_placement->place();
}

void ScanOrType::startTyping()
{
    // A second tap does nothing, so the keyboard is only ever made once.
    if (m_typing)
        return;
    m_typing = true;
    // A hardware keyboard now types into the field.
    m_readerScan->setHeld(true);
    readerInput()->setController(&m_typed);
    // The keyboard edits m_typed in the e-mail layout, and its done key emits submitted() like the
    // button does.
    m_keyboard = new OnScreenKeyboard(m_controller.scheduler(), &m_typed, KeyboardLayout::email,
                                      [this] { emit submitted(); }, m_submitText,
                                      m_controller.t().get(QStringLiteral("space")), true);
    m_keyboard->setObjectName(m_options.prefix + QStringLiteral("Keyboard"));
    m_keyboard->setAccessibleName(QStringLiteral("keyboard"));
    m_keyboardBox->layout()->addWidget(m_keyboard);
    m_keyboardBox->show();
    // Lets the placement lay out around the field and the keyboard from now on.
    m_placement->setTyping(m_field, m_keyboard);
    emit typingStarted();
    takeFocus();
}

QCoro::Task<void> ScanOrType::_scanWithCamera()
{
    m_controller.touch();
    // The page may be destroyed while the camera is open; the guard notices that once the await
    // returns.
    QPointer<ScanOrType> self(this);
    const std::optional<QString> text = co_await CameraQrScanner::show(m_page, scannerSurroundingsOf(m_controller));
    if (!self)
        co_return;
    // Gives the keys back to the reader after the camera closes, unless the sale has moved to
    // another step.
    takeFocus();
    // With no text nothing is emitted; the page stays as it was.
    if (text)
        emit cameraScanned(*text);
}

void ScanOrTypePage::showEvent(QShowEvent *event)
{
    ScaffoldPage::showEvent(event);
    // Each time the page is shown, the reader's input takes the focus, so a scan can be typed in
    // at once.
    m_find->takeFocus();
}
