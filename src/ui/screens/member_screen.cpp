/*
 * Builds the page where the customer says who the purchase is for, and drives the lookup. Four
 * tiles go into a CardsArea, which places them by hand from their height-for-width: the scan card
 * with the reader input, the camera button, the type card with its field and find button, and the
 * new-member card. Reader text reaches _find through ReaderScan's quiet and entered signals.
 * Tapping the type card calls _startTyping, which reroutes the reader to the typed text and makes
 * the on-screen keyboard once. sync() copies the controller's texts, busy state and error into the
 * widgets after each change.
 */
#include "screens/member_screen.h"

#include "access/kiosk_accessibility.h"
#include "api/money.h"
#include "state/kiosk_controller.h"
#include "theme/colors.h"
#include "theming/kiosk_colors.h"
#include "theming/styled_label.h"
#include "widgets/big_button.h"
#include "widgets/camera_qr_scanner.h"
#include "widgets/glyph_label.h"
#include "widgets/kiosk_text_field.h"
#include "widgets/on_screen_keyboard.h"
#include "widgets/reader_input.h"
#include "widgets/responsive.h"
#include "screens/cards_keyboard.h"
#include "screens/reader_scan.h"
#include "screens/scanner_surroundings.h"
#include "screens/scan_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace MemberParts {

// Inner margin on all four sides of every card's column.
constexpr int cardPadding = 24;

// A surface card of the page. The scan card is the primary one, outlined in
// the primary colour; the others have a thin border and answer a tap.
class Card : public QWidget {
public:
    // The column is the card's only layout; callers add their contents through column().
    Card(bool primary, QWidget *parent = nullptr) : QWidget(parent), m_primary(primary)
    {
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
        m_column->setSpacing(0);
    }

    QVBoxLayout *column() const { return m_column; }

    // An empty function makes the card untappable again: it loses the tappable role and goes back
    // to the arrow cursor.
    void setOnTap(std::function<void()> onTap)
    {
        m_onTap = std::move(onTap);
        KioskAccessibility::setTappable(this, bool(m_onTap));
        setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const KioskColors colors = KioskColors::of(this);
        const KioskPalette &p = colors.palette;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The outline is inset by half its width so the whole stroke stays inside the widget; a
        // primary card's 2 px line gives a box inset 1 px on each side.
        const qreal line = m_primary ? 2.0 : 1.0;
        const QRectF box = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
        painter.setPen(QPen(m_primary ? p.primary : p.outline, line));
        painter.setBrush(p.surface);
        painter.drawRoundedRect(box, colors.radius, colors.radius);
        if (m_pressed) {
            // The touch shows while the finger is down.
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(p.primary, 0.08));
            painter.drawRoundedRect(box, colors.radius, colors.radius);
        }
    }

    // Without a tap handler the press goes on to the parent, so a plain card does not swallow
    // touches.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (!m_onTap) {
            QWidget::mousePressEvent(event);
            return;
        }
        m_pressed = true;
        update();
        event->accept();
    }

    // A release ends the press however it ends, but the tap fires only if the finger lifts inside
    // the card; sliding off before lifting cancels it.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!m_pressed) {
            QWidget::mouseReleaseEvent(event);
            return;
        }
        m_pressed = false;
        update();
        event->accept();
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

    // Colours are read fresh in paintEvent, so a theme or palette change only needs a repaint.
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
            update();
    }

private:
    bool m_primary;
    bool m_pressed = false;
    QVBoxLayout *m_column = nullptr;
    std::function<void()> m_onTap;
};

// The cards and the camera button. Landscape: one row of equal height, the
// scan card over the camera button in 5 shares of the width, the type card
// over the new-member card in 4, each of those two half the height.
// Portrait: all four one below the other.
class CardsArea : public QWidget {
public:
    static constexpr int gap = 16;

    // The four widgets are reparented here and have no layout; apply() sets their geometry
    // directly.
    CardsArea(QWidget *scan, QWidget *camera, QWidget *type, QWidget *fresh, QWidget *parent = nullptr)
        : QWidget(parent), m_scan(scan), m_camera(camera), m_type(type), m_new(fresh)
    {
        setObjectName(QStringLiteral("memberCards"));
        for (QWidget *w : {scan, camera, type, fresh})
            w->setParent(this);
        // The height-for-width flag lets a parent layout ask heightForWidth for the height this
        // area needs at the width it offers.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        int height = 0;
        arrange(width, &height);
        return height;
    }
    // Before the area has a real width the hint assumes at least 600 px, so the first layout gets
    // a height worked out at a usable width.
    QSize sizeHint() const override
    {
        const int width = qMax(this->width(), 600);
        return {width, heightForWidth(width)};
    }
    // The height comes from heightForWidth; the narrowest possible width
    // would claim a word-a-line height.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        apply();
    }
    // A LayoutRequest comes when a child's layout has changed. The area then tells its own parent
    // its height may differ and places the cards again straight away.
    bool event(QEvent *event) override
    {
        // A card that grows (the find button appears) moves the others.
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            apply();
        }
        return QWidget::event(event);
    }

private:
    struct Placed {
        QWidget *widget;
        QRect geometry;
    };

    // A card's least height is that of its texts at their narrowest, a word
    // a line; at the width it gets it needs far less.
    static int heightAt(const QWidget *w, int width)
    {
        // Cards whose height depends on width are measured at the width they will actually get.
        if (w->hasHeightForWidth())
            return w->heightForWidth(width);
        return qMax(w->sizeHint().height(), w->minimumSizeHint().height());
    }

    // Fills `height` and returns each card's rectangle, without moving anything. Landscape, width
    // 916: left = 900 × 5 / 9 = 500 and right = 400. The scan card takes whatever height the
    // camera button leaves, so both columns end level. In portrait the height is the sum of the
    // four heights plus three gaps.
    QList<Placed> arrange(int width, int *height) const
    {
        QList<Placed> placed;
        if (Responsive::of(this).portrait()) {
            int y = 0;
            for (QWidget *w : {m_scan, m_camera, m_type, m_new}) {
                const int h = heightAt(w, width);
                placed.append({w, QRect(0, y, width, h)});
                y += h + gap;
            }
            *height = y - gap;
            return placed;
        }
        // Integer division sends any remainder of the 9 shares to the right column.
        const int left = (width - gap) * 5 / 9;
        const int right = width - gap - left;
        const int camera = heightAt(m_camera, left);
        const int half = qMax(heightAt(m_type, right), heightAt(m_new, right));
        // The row is as tall as the taller of the two columns: scan plus camera on the left, or
        // two equal halves on the right.
        const int total = qMax(heightAt(m_scan, left) + gap + camera, 2 * half + gap);
        const int scan = total - gap - camera;
        // With total 401 and gap 16, top = 192 and the new-member card gets 193: an odd pixel goes
        // to the lower card.
        const int top = (total - gap) / 2;
        placed.append({m_scan, QRect(0, 0, left, scan)});
        placed.append({m_camera, QRect(0, scan + gap, left, camera)});
        placed.append({m_type, QRect(left + gap, 0, right, top)});
        placed.append({m_new, QRect(left + gap, top + gap, right, total - gap - top)});
        *height = total;
        return placed;
    }

    // Only the rectangles are used here; the height was already reported through heightForWidth.
    void apply()
    {
        int height = 0;
        for (const Placed &p : arrange(width(), &height))
            p.widget->setGeometry(p.geometry);
    }

    QWidget *m_scan;
    QWidget *m_camera;
    QWidget *m_type;
    QWidget *m_new;
};

} // namespace MemberParts

using namespace MemberParts;

namespace {

// The member step shows Back and Start over, and its body scrolls.
KioskScaffold::Options frameFor(const KioskController &controller)
{
    return {.stepIndex = controller.stepIndexOf(KioskStep::member),
            .showBack = true,
            .showStartOver = true,
            .scroll = true};
}

StyledLabel *label(const char *name, StyledLabel::StyleOf style, bool wrap, QWidget *parent = nullptr)
{
    auto *l = new StyledLabel(std::move(style), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(wrap);
    return l;
}

// A part shown only sometimes, with its gap above it, so that the gap goes
// with it.
QWidget *withGapAbove(QWidget *content, int gap, const char *name)
{
    // With null content the box holds only its top margin, and a widget can be added to its layout
    // later, as the keyboard is. Hiding the box hides the gap with it.
    auto *box = new QWidget;
    box->setObjectName(QString::fromLatin1(name));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, gap, 0, 0);
    column->setSpacing(0);
    if (content)
        column->addWidget(content);
    return box;
}

} // namespace

MemberScreen::MemberScreen(KioskController &controller, QWidget *parent)
    : ScaffoldPage(controller, frameFor(controller), parent)
{
    setObjectName(QStringLiteral("memberScreen"));
    // The page's one column: item line, title, cards, keyboard box, error box.
    auto *column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_item = label("memberChosenItem", StyledLabel::fixed(16, 500, &KioskPalette::muted), false);
    m_title = label("memberTitle", StyledLabel::role(&KioskTheme::displaySmall), true);

    // The scan card, with the reader's input in its top left corner.
    m_scanCard = new ScanCard(QStringLiteral("member"), this);
    // The reader's keystrokes first go to m_scan, which ReaderScan watches; both its signals lead
    // to _find.
    m_reader = m_scanCard->readerInput();
    m_reader->setController(&m_scan);
    m_readerScan = new ReaderScan(controller.scheduler(), m_scan, *m_reader, scanMinimum, this);
    connect(m_readerScan, &ReaderScan::quiet, this, [this](const QString &text) { _find(text); });
    connect(m_readerScan, &ReaderScan::entered, this, [this](const QString &text) { _find(text); });

    m_camera = new BigButton(QString());
    m_camera->setObjectName(QStringLiteral("memberCameraButton"));
    m_camera->setIconName(QStringLiteral("photo_camera"));
    m_camera->setOutlined(true);
    m_camera->setExpand(true);
    connect(m_camera, &QPushButton::clicked, this, [this] { _scanWithCamera(); });

    // The type card.
    m_typeCard = new Card(false);
    m_typeCard->setObjectName(QStringLiteral("memberTypeCard"));
    m_typeCard->setOnTap([this] { _startTyping(); });
    m_typeTitle = label("memberTypeTitle", StyledLabel::role(&KioskTheme::titleLarge), true);
    m_field = new KioskTextField(controller.scheduler(), &m_typed, QString());
    m_field->setObjectName(QStringLiteral("memberTypedField"));
    m_field->setIcon(QStringLiteral("keyboard"));
    // Tapping the field does what tapping the whole type card does, and also calls the
    // controller's touch().
    connect(m_field, &KioskTextField::tapped, this, [this] {
        _startTyping();
        this->controller().touch();
    });
    m_find = new BigButton(QString());
    m_find->setObjectName(QStringLiteral("memberFindButton"));
    m_find->setIconName(QStringLiteral("search"));
    m_find->setExpand(true);
    // Looks up what has been typed by hand, not the reader's text.
    connect(m_find, &QPushButton::clicked, this, [this] { _find(m_typed.text()); });
    QVBoxLayout *type = m_typeCard->column();
    type->addWidget(m_typeTitle);
    type->addSpacing(16);
    type->addWidget(m_field);
    // The find button and its 16 px gap stay hidden until typing starts; sync shows the box while
    // m_typing is set.
    m_findBox = withGapAbove(m_find, 16, "memberFindBox");
    m_findBox->hide();
    type->addWidget(m_findBox);
    type->addStretch(1);

    // The new-member card.
    m_newCard = new Card(false);
    m_newCard->setObjectName(QStringLiteral("memberNewCard"));
    m_newCard->setOnTap([this] { this->controller().chooseNew(); });
    m_newTitle = label("memberNewTitle", StyledLabel::role(&KioskTheme::titleLarge), true);
    m_newSub = label("memberNewSub", StyledLabel::fixed(15, 400, &KioskPalette::muted), true);
    auto *arrow = new GlyphLabel(QStringLiteral("arrow_forward"), 28, &KioskPalette::primary);
    arrow->setObjectName(QStringLiteral("memberNewArrow"));
    auto *newRow = new QHBoxLayout;
    newRow->setSpacing(16);
    auto *newText = new QVBoxLayout;
    newText->setSpacing(4);
    newText->addWidget(m_newTitle);
    newText->addWidget(m_newSub);
    newRow->addLayout(newText, 1);
    newRow->addWidget(arrow, 0, Qt::AlignVCenter);
    m_newCard->column()->addStretch(1);
    m_newCard->column()->addLayout(newRow);
    m_newCard->column()->addStretch(1);

    // The area takes the four tiles as its own children; the column holds only the area.
    m_cards = new CardsArea(m_scanCard, m_camera, m_typeCard, m_newCard);

    // Empty until _startTyping puts the keyboard in it.
    m_keyboardBox = withGapAbove(nullptr, 24, "memberKeyboardBox");
    m_keyboardBox->hide();
    m_error = label("memberError", StyledLabel::fixed(16, 500, &KioskPalette::dangerText), true);
    m_errorBox = withGapAbove(m_error, 16, "memberErrorBox");
    m_errorBox->hide();

    column->addSpacing(24);
    column->addWidget(m_item);
    column->addSpacing(6);
    column->addWidget(m_title);
    column->addSpacing(24);
    column->addWidget(m_cards);
    column->addWidget(m_keyboardBox);
    column->addWidget(m_errorBox);
    column->addSpacing(24);
    column->addStretch(1);
    // Made last, once the cards, keyboard box and error box all exist, since it gets all three.
    m_placement = new CardsKeyboard(scaffold(), m_cards, m_keyboardBox, m_errorBox, this);

    // Fills every text from the controller.
    sync();
}

MemberScreen::~MemberScreen() = default;

// Returns an empty string when there is no main item, otherwise the name, a dot and the formatted
// amount.
QString MemberScreen::chosenItemText() const
{
    const std::optional<CartItem> &item = controller().cart().mainItem;
    if (!item)
        return QString();
    // A gift card line has no name of its own.
    const QString name = item->isGiftCard() && item->name.isEmpty()
                             ? controller().t().get(QStringLiteral("gift_card_title"))
                             : item->name;
    return name + QStringLiteral("  ·  ") + formatMoney(item->amount, item->currency);
}

// Called from the constructor, _startTyping and _find. Each call re-reads the current language,
// busy state and error, so it can be called again after any change.
void MemberScreen::sync()
{
    const Strings t = controller().t();
    const QString item = chosenItemText();
    // An empty line keeps the title where it is.
    m_item->setText(item.isEmpty() ? QStringLiteral(" ") : item);
    m_item->setAccessibleName(item);
    m_title->setText(t.get(QStringLiteral("who_are_you")));

    m_scanCard->setTexts(t.get(QStringLiteral("scan_title")), t.get(QStringLiteral("scan_sub")),
                         t.get(QStringLiteral("scan_waiting")));
    // While a lookup runs, the camera and find buttons are disabled and the scan card shows it is
    // busy.
    m_scanCard->setBusy(m_busy);

    m_camera->setLabel(t.get(QStringLiteral("scan_with_camera")));
    m_camera->setEnabled(!m_busy);

    m_typeTitle->setText(t.get(QStringLiteral("or_type")));
    m_typeCard->setAccessibleName(m_typeTitle->text());
    m_field->setLabel(t.get(QStringLiteral("phone_or_email")));
    m_field->setFocused(m_typing);
    m_find->setLabel(t.get(QStringLiteral("find_me")));
    m_find->setEnabled(!m_busy);
    m_findBox->setVisible(m_typing);

    m_newTitle->setText(t.get(QStringLiteral("i_am_new")));
    m_newSub->setText(t.get(QStringLiteral("i_am_new_sub")));
    m_newCard->setAccessibleName(m_newTitle->text());

    // The keyboard exists only after typing first starts; its Done key is labelled like the find
    // button.
    if (m_keyboard) {
        m_keyboard->setDoneLabel(t.get(QStringLiteral("find_me")));
        m_keyboard->setSpaceLabel(t.get(QStringLiteral("space")));
    }

    const std::optional<QString> &error = controller().error();
    m_error->setText(error.value_or(QString()));
    m_error->setAccessibleName(m_error->text());
    // The error box shows exactly when the controller has an error, even an empty one; no error
    // hides it and its gap.
    m_errorBox->setVisible(error.has_value());
}

void MemberScreen::showEvent(QShowEvent *event)
{
    ScaffoldPage::showEvent(event);
    _takeFocus();
}

// Portrait and landscape lay the cards out differently, so the area's size is asked for again
// before the keyboard and cards are placed.
void MemberScreen::resizeEvent(QResizeEvent *event)
{
    ScaffoldPage::resizeEvent(event);
    // Portrait and landscape lay the cards out differently.
    m_cards->updateGeometry();
    m_placement->place();
}

void MemberScreen::_takeFocus()
{
    // Once the sale has left this step the page only fades out under the
    // next one, whose input the keys belong to: a lookup or camera scan that
    // ends now must not pull them back here.
    if (controller().step() != KioskStep::member)
        return;
    // The reader input takes the keys so that a hardware reader, or a keyboard once typing has
    // started, types into it.
    m_reader->setFocus(Qt::OtherFocusReason);
}

// Runs only once per page, because the keyboard is created here and never removed. From then on
// the reader's keys go to the typed text and ReaderScan is held, so no automatic scan lookup
// fires.
void MemberScreen::_startTyping()
{
    if (m_typing)
        return;
    m_typing = true;
    // A hardware keyboard now types the phone number or e-mail address.
    m_readerScan->setHeld(true);
    m_reader->setController(&m_typed);
    const Strings t = controller().t();
    m_keyboard = new OnScreenKeyboard(controller().scheduler(), &m_typed, KeyboardLayout::email,
                                      [this] { _find(m_typed.text()); }, t.get(QStringLiteral("find_me")),
                                      t.get(QStringLiteral("space")), true);
    m_keyboard->setObjectName(QStringLiteral("memberKeyboard"));
    m_keyboard->setAccessibleName(QStringLiteral("keyboard"));
    // The keyboard is in its box before placement is told about it, and sync then shows the find
    // box and focuses the field.
    m_keyboardBox->layout()->addWidget(m_keyboard);
    m_keyboardBox->show();
    m_placement->setTyping(m_field, m_keyboard);
    sync();
    _takeFocus();
}

// Blank or whitespace-only text is ignored, and so is a second call while one lookup is running;
// for instance, a reader's quiet and Enter signals for the same scan start only one lookup.
QCoro::Task<void> MemberScreen::_find(QString text)
{
    if (text.trimmed().isEmpty() || m_busy)
        co_return;
    // The page can be destroyed while the lookup is awaited; the guarded pointer is checked before
    // touching any member.
    QPointer<MemberScreen> self(this);
    m_busy = true;
    // lookup clears the controller's last error before its first wait, so
    // the page shows the lookup without it.
    QCoro::Task<bool> lookup = controller().lookup(text);
    sync();
    const bool found = co_await std::move(lookup);
    if (!self)
        co_return;
    // When the lookup fails, the reader text is cleared and focus returns to the reader for the
    // next scan. When it succeeds, the controller has already moved the sale on.
    m_busy = false;
    if (!found) {
        m_scan.clear();
        _takeFocus();
    }
    sync();
}

// Opens the camera scanner and waits for it. No text, for example when the scanner is closed,
// means no lookup; either way focus goes back to the reader first.
QCoro::Task<void> MemberScreen::_scanWithCamera()
{
    controller().touch();
    QPointer<MemberScreen> self(this);
    const std::optional<QString> text = co_await CameraQrScanner::show(this, scannerSurroundingsOf(controller()));
    if (!self)
        co_return;
    _takeFocus();
    if (text)
        co_await _find(*text);
}
