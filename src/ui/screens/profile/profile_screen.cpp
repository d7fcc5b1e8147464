/*
 * Builds a member's profile page in two parts: a header that the constructor builds once, and a
 * block of cards below it that buildCards replaces as a whole. sync sets the header texts every
 * time. It then compares a Built snapshot (language, orientation, profile and offered items) with
 * the last one and rebuilds the cards only when they differ. resizeEvent calls sync, so a change
 * of orientation rebuilds the cards too. Without a profile at construction nothing is built,
 * m_column stays null, and sync returns at once.
 */
#include "ui/screens/profile/profile_screen.h"

#include "core/api/money.h"
#include "ui/media/network_image_loader.h"
#include "ui/screens/shared/page_parts.h"
#include "ui/screens/profile/profile_avatar.h"
#include "ui/screens/profile/profile_panels.h"
#include "ui/screens/profile/profile_rules.h"
#include "ui/screens/profile/shop_grid.h"
#include "ui/screens/profile/shop_tile.h"
#include "core/state/kiosk_controller.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/responsive.h"

#include <QBoxLayout>
#include <QUrl>

namespace {

// The fixed width of the done button, which is pushed to the right edge of its row.
constexpr int doneWidth = 260;
// The gap between the membership and visits cards, both side by side and stacked.
constexpr int panelGap = 16;

} // namespace

// The page scrolls only when there is a profile to show.
ProfileScreen::ProfileScreen(KioskController &controller, QWidget *parent)
    : ScaffoldPage(controller,
                   {.showBack = true, .showStartOver = true, .scroll = controller.profile().has_value()}, parent)
{
    followOnly(Follow::profile);
    setObjectName(QStringLiteral("profileScreen"));
    // Without a profile the body stays empty and m_column stays null; sync relies on that null to
    // do nothing.
    if (!controller.profile())
        return;
    m_column = new QVBoxLayout(body());
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addSpacing(24);
    // The header comes first, then a gap. The cards are appended after it by the first call to
    // sync.
    buildHeader(*controller.profile());
    m_column->addSpacing(24);
    sync();
}

void ProfileScreen::buildHeader(const MemberProfile &profile)
{
    // Orientation is read from the parent when there is one, otherwise from the page itself.
    // Portrait gives an avatar of size 84 and landscape 96.
    const bool portrait = Responsive::of(parentWidget() ? parentWidget() : this).portrait();
    m_avatar = new ProfileAvatar(portrait ? 84 : 96);
    m_avatar->setName(profile.name);
    // A missing or blank photo path loads nothing.
    if (profile.photo && !profile.photo->trimmed().isEmpty()) {
        const QString url = controller().assetUrl(*profile.photo);
        // The kiosk's credentials go only to Control itself.
        const bool control = sameOrigin(QUrl(url), QUrl(controller().settings().controlUrl));
        m_avatar->loadPhoto(url, control ? controller().assetHeaders() : QMap<QString, QString>());
    }

    // These labels are created with no parent and are reparented when their layouts are installed
    // under body().
    m_hello = PageParts::label("profileHello", StyledLabel::fixed(22, 700, &KioskPalette::primaryText), true);
    m_name = PageParts::label("profileName", StyledLabel::role(&KioskTheme::displaySmall), true);
    m_name->setMaximumLines(2);
    m_memberCode = PageParts::label("profileMemberCode", StyledLabel::fixed(16, 400, &KioskPalette::muted), true);
    // The code sits in its own box with a 4-pixel top margin, so hiding the box removes the gap
    // together with the text.
    m_memberCodeBox = new QWidget;
    m_memberCodeBox->setObjectName(QStringLiteral("profileMemberCodeBox"));
    auto *codeColumn = new QVBoxLayout(m_memberCodeBox);
    codeColumn->setContentsMargins(0, 4, 0, 0);
    codeColumn->addWidget(m_memberCode);

    // Stretches above and below centre the three texts vertically beside the avatar.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addStretch(1);
    texts->addWidget(m_hello);
    texts->addWidget(m_name);
    texts->addWidget(m_memberCodeBox);
    texts->addStretch(1);
    auto *row = new QHBoxLayout;
    row->setSpacing(20);
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    m_column->addLayout(row);
}

// Collects everything the cards depend on. The shop offer is worked out here as well, so a change
// in stock or gift-card availability counts as a change even when the profile is the same.
ProfileScreen::Built ProfileScreen::wanted() const
{
    Built built;
    built.language = controller().t().language();
    built.portrait = Responsive::of(this).portrait();
    built.profile = controller().profile();
    const ProfileRules::ShopOffer offer = ProfileRules::shopOffer(controller().catalog());
    for (const Product &product : offer.products)
        built.products.append(product.id);
    built.giftCard = offer.giftCard;
    return built;
}

void ProfileScreen::sync()
{
    const std::optional<MemberProfile> &profile = controller().profile();
    // Returns early with no profile, or when the constructor returned before building anything
    // (m_column is then null).
    if (!profile || !m_column)
        return;
    const Strings t = controller().t();
    // Greets by first name, falling back to the full name when the first name is empty.
    const QString first = profile->firstName.isEmpty() ? profile->name : profile->firstName;
    m_hello->setText(t.call(QStringLiteral("hello_name"), {{QStringLiteral("name"), first}}));
    m_hello->setAccessibleName(m_hello->text());
    // The greeting heads the page: a screen reader announces it as its title.
    setAccessibleName(m_hello->text());
    m_name->setText(profile->name);
    m_name->setAccessibleName(profile->name);
    // The box is hidden when there is no code. The text is still set, with an empty code.
    m_memberCodeBox->setVisible(profile->memberCode.has_value());
    m_memberCode->setText(t.call(QStringLiteral("profile_member_code"),
                                 {{QStringLiteral("code"), profile->memberCode.value_or(QString())}}));
    m_memberCode->setAccessibleName(m_memberCode->text());

    // Cards are built on the first call, when m_built is empty, and after that only when some
    // field differs, for example a new language or a rotated screen.
    const Built built = wanted();
    if (m_built && *m_built == built)
        return;
    m_built = built;
    buildCards(built);
}

void ProfileScreen::resizeEvent(QResizeEvent *event)
{
    // Header texts are set again on every resize; the cards are rebuilt only when the orientation
    // flips.
    ScaffoldPage::resizeEvent(event);
    // Portrait and landscape place the panels and the tiles differently.
    sync();
}

void ProfileScreen::buildCards(const Built &built)
{
    // The old cards are hidden and taken out of the layout right away, so they leave the page
    // before the new ones are added.
    if (m_cards) {
        // Later: a tap on one of its buttons may be what brought this change.
        m_cards->hide();
        m_column->removeWidget(m_cards);
        m_cards->deleteLater();
    }
    const Strings t = controller().t();
    // built.profile always holds a value here, because sync never reaches buildCards without a
    // profile.
    const MemberProfile &profile = *built.profile;
    m_cards = new QWidget;
    m_cards->setObjectName(QStringLiteral("profileCards"));
    auto *column = new QVBoxLayout(m_cards);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Portrait: one below the other. Otherwise side by side at equal
    // heights, the membership taking three shares of the width, the visits two.
    auto *panels = new QBoxLayout(built.portrait ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    panels->setSpacing(panelGap);
    // Both cards are parented to m_cards, so they go with it on the next rebuild. The renew action
    // goes through the controller.
    auto *membership =
        new MembershipPanel(profile.current(), t, [this] { controller().renewFromProfile(); }, m_cards);
    auto *visits = new VisitsPanel(profile.visits, t, m_cards);
    panels->addWidget(membership, built.portrait ? 0 : 3);
    panels->addWidget(visits, built.portrait ? 0 : 2);
    column->addLayout(panels);

    // The offer is worked out again because Built keeps only product ids, while the tiles need
    // names and prices.
    const ProfileRules::ShopOffer offer = ProfileRules::shopOffer(controller().catalog());
    // With nothing to offer, both the title and the grid are left out, along with the gap above
    // them.
    if (!offer.isEmpty()) {
        column->addSpacing(24);
        auto *title = new StyledLabel(t.get(QStringLiteral("profile_upsell_title")),
                                      StyledLabel::role(&KioskTheme::titleLarge), m_cards);
        title->setObjectName(QStringLiteral("profileShopTitle"));
        title->setWordWrap(true);
        column->addWidget(title);
        column->addSpacing(12);
        auto *grid = new ShopGrid(built.portrait, m_cards);
        for (const Product &product : offer.products) {
            auto *tile = new ShopTile(product.name, formatMoney(product.amount, product.currency),
                                      QStringLiteral("add_shopping_cart"));
            // Each tile captures its product by value, so a tap buys the product the tile shows,
            // even if the catalogue changes later.
            connect(tile, &QAbstractButton::clicked, this, [this, product] { controller().buyFromProfile(product); });
            grid->addTile(tile);
        }
        if (offer.giftCard) {
            auto *tile = new ShopTile(t.get(QStringLiteral("gift_card_title")), QString(),
                                      QStringLiteral("card_giftcard"));
            tile->setObjectName(QStringLiteral("profileGiftCardTile"));
            connect(tile, &QAbstractButton::clicked, this, [this] { controller().giftCardFromProfile(); });
            grid->addTile(tile);
        }
        column->addWidget(grid);
    }

    column->addSpacing(24);
    // An outlined button of fixed width, pushed to the right edge by the stretch in its row.
    auto *done = new BigButton(t.get(QStringLiteral("profile_done")), m_cards);
    done->setObjectName(QStringLiteral("profileDone"));
    done->setIconName(QStringLiteral("check"));
    done->setOutlined(true);
    done->setExpand(true);
    done->setFixedWidth(doneWidth);
    connect(done, &QPushButton::clicked, this, [this] { controller().finish(); });
    auto *doneRow = new QHBoxLayout;
    doneRow->addStretch(1);
    doneRow->addWidget(done);
    column->addLayout(doneRow);
    column->addSpacing(16);
    column->addStretch(1);
    // Stretch 1 lets the cards take the height left under the header.
    m_column->addWidget(m_cards, 1);
}
