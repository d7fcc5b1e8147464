/*
 * Asks customers who they are on the member step. They can scan a card, use the camera, type a
 * phone number or e-mail, or tap the new-member card. ScanOrType owns the scan, camera and typing
 * widgets, and its scan and submit signals all lead to _find. CardsArea takes those three widgets
 * plus the new-member card and places them by hand, deriving its height from its width. _find runs
 * the controller's lookup as a coroutine. m_busy stops a second lookup from starting, and sync
 * redraws the page before and after the wait.
 */
#include "ui/screens/sale/member_screen.h"

#include "core/api/money.h"
#include "ui/screens/shared/page_parts.h"
#include "ui/screens/shared/scan_card.h"
#include "ui/screens/shared/scan_or_type.h"
#include "core/state/kiosk_controller.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/glyph_label.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/tappable_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace MemberParts {

// The cards and the camera button. Landscape: one row of equal height, the
// scan card over the camera button in 5 shares of the width, the type card
// over the new-member card in 4, each of those two half the height.
// Portrait: all four one below the other.
class CardsArea : public QWidget {
public:
    // The gap, in pixels, between cards both across and down.
    static constexpr int gap = 16;

    CardsArea(QWidget *scan, QWidget *camera, QWidget *type, QWidget *fresh, QWidget *parent = nullptr)
        : QWidget(parent), m_scan(scan), m_camera(camera), m_type(type), m_new(fresh)
    {
        setObjectName(QStringLiteral("memberCards"));
        // The four widgets are moved into this area because arrange places them with setGeometry
        // in its coordinates; no layout manages them.
        for (QWidget *w : {scan, camera, type, fresh})
            w->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Lets the parent layout ask for this area's height at the width it offers, through
        // heightForWidth.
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
    QSize sizeHint() const override
    {
        // Before the first resize the width may be tiny or zero; a floor of 600 keeps the hinted
        // height from being a word-a-line one.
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
    bool event(QEvent *event) override
    {
        // A card that grows (the find button appears) moves the others.
        if (event->type() == QEvent::LayoutRequest) {
            // updateGeometry makes the parent ask heightForWidth again, and apply moves the cards
            // at the current width.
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
        if (w->hasHeightForWidth())
            return w->heightForWidth(width);
        // A widget without height-for-width gets the larger of its size hint and its minimum size
        // hint.
        return qMax(w->sizeHint().height(), w->minimumSizeHint().height());
    }

    QList<Placed> arrange(int width, int *height) const
    {
        QList<Placed> placed;
        // Portrait: each card spans the full width, one after another, and the height is their sum
        // plus gaps without the trailing one.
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
        // For a width of 916, left is 900 * 5 / 9 = 500 and right is 916 - 16 - 500 = 400.
        const int left = (width - gap) * 5 / 9;
        const int right = width - gap - left;
        const int camera = heightAt(m_camera, left);
        const int half = qMax(heightAt(m_type, right), heightAt(m_new, right));
        // The taller column sets the total. For example, scan 300 and camera 80 give 396, while a
        // half of 140 gives 296, so the total is 396.
        const int total = qMax(heightAt(m_scan, left) + gap + camera, 2 * half + gap);
        // The scan card takes all the height the camera leaves, so the left column fills the
        // total: 396 - 16 - 80 = 300.
        const int scan = total - gap - camera;
        // The right column is split in two, and integer halving gives any odd pixel to the
        // new-member card: with a total of 396, top is 190 and the new-member card gets 190.
        const int top = (total - gap) / 2;
        placed.append({m_scan, QRect(0, 0, left, scan)});
        placed.append({m_camera, QRect(0, scan + gap, left, camera)});
        placed.append({m_type, QRect(left + gap, 0, right, top)});
        placed.append({m_new, QRect(left + gap, top + gap, right, total - gap - top)});
        *height = total;
        return placed;
    }

    void apply()
    {
        int height = 0;
        // The height is worked out again but not needed here; only the positions are applied.
        for (const Placed &p : arrange(width(), &height))
            p.widget->setGeometry(p.geometry);
    }

    QWidget *m_scan;
    QWidget *m_camera;
    QWidget *m_type;
    QWidget *m_new;
};

} // namespace MemberParts

MemberScreen::MemberScreen(KioskController &controller, QWidget *parent)
    : ScanOrTypePage(controller, KioskScaffold::Options::forStep(controller, KioskStep::member, {.scroll = true}),
                     parent)
{
    followOnly(Follow::sale);
    setObjectName(QStringLiteral("memberScreen"));
    auto *column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_item = PageParts::label("memberChosenItem", StyledLabel::fixed(16, 500, &KioskPalette::muted), false);
    m_title = PageParts::label("memberTitle", StyledLabel::role(&KioskTheme::displaySmall), true);

    // The scan card, the camera button, and the type card that a tap
    // anywhere on turns to typing.
    m_find = new ScanOrType(this, {.prefix = QStringLiteral("member"),
                                   .step = KioskStep::member,
                                   .scanMinimum = scanMinimum,
                                   .tappableCard = true,
                                   .cardGap = 16,
                                   .keyboardGap = 24,
                                   .errorGap = 16,
                                   .fieldIcon = QStringLiteral("keyboard"),
                                   .submitIcon = QStringLiteral("search"),
                                   .cardName = "memberTypeCard",
                                   .titleName = "memberTypeTitle",
                                   .subName = nullptr,
                                   .fieldName = "memberTypedField",
                                   .submitName = "memberFindButton",
                                   .submitBoxName = "memberFindBox",
                                   .errorName = "memberError",
                                   .errorBoxName = "memberErrorBox"});
    // The reader, the camera and the typed field all lead to the same lookup; the typed route
    // reads the field's text at submit time.
    connect(m_find, &ScanOrType::readerScanned, this, [this](const QString &text) { _find(text); });
    connect(m_find, &ScanOrType::cameraScanned, this, [this](const QString &text) { _find(text); });
    connect(m_find, &ScanOrType::submitted, this, [this] { _find(m_find->typedText().text()); });
    // Starting to type changes what the cards show, so the page redraws.
    connect(m_find, &ScanOrType::typingStarted, this, &MemberScreen::sync);

    // The new-member card.
    m_newCard = new TappableCard;
    m_newCard->setObjectName(QStringLiteral("memberNewCard"));
    connect(m_newCard, &QAbstractButton::clicked, this, [this] { this->controller().chooseNew(); });
    m_newTitle = PageParts::label("memberNewTitle", StyledLabel::role(&KioskTheme::titleLarge), true);
    m_newSub = PageParts::label("memberNewSub", StyledLabel::fixed(15, 400, &KioskPalette::muted), true);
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
    auto *newColumn = new QVBoxLayout(m_newCard);
    newColumn->setContentsMargins(ScanCard::padding, ScanCard::padding, ScanCard::padding, ScanCard::padding);
    newColumn->setSpacing(0);
    newColumn->addStretch(1);
    newColumn->addLayout(newRow);
    newColumn->addStretch(1);

    // These widgets come from m_find but are reparented into the area, which then positions them.
    m_cards = new MemberParts::CardsArea(m_find->scanCard(), m_find->camera(), m_find->typingCard(), m_newCard);

    column->addSpacing(24);
    column->addWidget(m_item);
    column->addSpacing(6);
    column->addWidget(m_title);
    column->addSpacing(24);
    m_find->addTo(column, m_cards);
    column->addSpacing(24);
    column->addStretch(1);

    sync();
}

MemberScreen::~MemberScreen() = default;

QString MemberScreen::chosenItemText() const
{
    const std::optional<CartItem> &item = controller().cart().mainItem;
    if (!item)
        return QString();
    // A gift card line has no name of its own.
    const QString name = item->isGiftCard() && item->name.isEmpty()
                             ? controller().t().get(QStringLiteral("gift_card_title"))
                             : item->name;
    // Name and amount are joined by a middle dot with two spaces on each side.
    return name + QStringLiteral("  ·  ") + formatMoney(item->amount, item->currency);
}

void MemberScreen::sync()
{
    const Strings t = controller().t();
    const QString item = chosenItemText();
    // An empty line keeps the title where it is.
    m_item->setText(item.isEmpty() ? QStringLiteral(" ") : item);
    // Screen readers get the real text, which is empty when nothing is chosen, never the
    // placeholder space.
    m_item->setAccessibleName(item);
    m_title->setText(t.get(QStringLiteral("who_are_you")));

    m_find->show({.scanSub = t.get(QStringLiteral("scan_sub")),
                  .title = t.get(QStringLiteral("or_type")),
                  .field = t.get(QStringLiteral("phone_or_email")),
                  .submit = t.get(QStringLiteral("find_me"))},
                 m_busy, !m_busy, controller().error());

    m_newTitle->setText(t.get(QStringLiteral("i_am_new")));
    m_newSub->setText(t.get(QStringLiteral("i_am_new_sub")));
    m_newCard->setAccessibleName(m_newTitle->text());
}

void MemberScreen::resizeEvent(QResizeEvent *event)
{
    ScanOrTypePage::resizeEvent(event);
    // Portrait and landscape lay the cards out differently.
    m_cards->updateGeometry();
    m_find->place();
}

// The text is taken by value so it outlives the wait inside the coroutine, whatever the caller's
// string does.
QCoro::Task<void> MemberScreen::_find(QString text)
{
    // Blank or whitespace-only input is ignored, and any scan or submit arriving during a lookup
    // is dropped.
    if (text.trimmed().isEmpty() || m_busy)
        co_return;
    // The pointer turns null if the page is destroyed during the wait, so nothing after it touches
    // a freed page.
    QPointer<MemberScreen> self(this);
    m_busy = true;
    // lookup clears the controller's last error before its first wait, so
    // the page shows the lookup without it.
    QCoro::Task<bool> lookup = controller().lookup(text);
    // Redraws with m_busy set, so the page shows the lookup in progress before the first wait.
    sync();
    const bool found = co_await std::move(lookup);
    // The page is gone: m_busy and the widgets are not touched.
    if (!self)
        co_return;
    m_busy = false;
    if (!found) {
        // On no match the scanned text is cleared and the page takes focus, so the next scan or
        // typed text starts from empty.
        m_find->scanText().clear();
        m_find->takeFocus();
    }
    // Redraws once the lookup is over, showing whatever error the controller now holds.
    sync();
}
