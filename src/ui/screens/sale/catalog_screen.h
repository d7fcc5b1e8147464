#pragma once

#include "core/api/catalog.h"
#include "ui/chrome/scaffold_page.h"

#include <QList>
#include <QPointer>

#include <optional>

class ChoiceChip;
class PriceChip;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class StyledLabel;
class Strings;
class TileGrid;
class WrappingRow;

// The first page of a sale: what the kiosk sells, in tabs for the
// memberships, each product category with something in stock, and gift
// cards. A tap on a membership's duration, a product or the gift card
// invitation starts a cart with that one thing and moves the flow on.
//
// The page keeps nothing but the selected tab; the rest is read from the
// controller's catalogue at every change, so a refresh shows at once.
class CatalogScreen : public ScaffoldPage {
    Q_OBJECT

public:
    enum class TabKind { memberships, products, giftCards };

    struct Tab {
        QString label;
        TabKind kind = TabKind::memberships;
        qint64 categoryId = 0; // products only

        bool operator==(const Tab &) const = default;
    };

    explicit CatalogScreen(KioskController &controller, QWidget *parent = nullptr);

    // The tabs a catalogue gives, in the order they show.
    static QList<Tab> tabsOf(const Catalog &catalog, const Strings &t);
    const QList<Tab> &tabs() const { return m_tabs; }
    // The tab last tapped; it stays as it was when tabs come or go.
    int selectedTab() const { return m_tab; }
    // The tab on screen: the selected one, within the tabs there are;
    // none without tabs.
    std::optional<int> currentTab() const;
    void selectTab(int index);

    // The scrolling body of the current tab; null without tabs.
    QScrollArea *tabBody() const { return m_body; }

protected:
    void sync() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // What the body of the current tab was built from: it is built again
    // only when this changes.
    struct Shown {
        TabKind kind = TabKind::memberships;
        qint64 categoryId = 0;
        QList<MembershipGroup> groups;
        QList<Product> products;
        GiftCardOptions giftCards;
        QString currency;
        QString language;

        bool operator==(const Shown &) const = default;
    };

    Shown shownFor(const Tab &tab) const;
    void syncTabBar();
    void revealCurrentTab();
    void syncBody();
    QWidget *buildPlans(const Shown &shown);
    // The next `count` membership chips, and the group cards they reach.
    void addPlans(int count);
    // More chips while the list is scrolled within a screen of its end.
    void feedPlans();
    // How many chips a screen the size of the window holds, at least.
    int plansPerScreen() const;
    QWidget *buildProducts(const Shown &shown);
    QWidget *buildGiftCardInvite(const Shown &shown);
    // Columns, tile heights and card margins for the window's size.
    void fitToScreen();

    int m_tab = 0;
    QList<Tab> m_tabs;
    std::optional<Shown> m_shown;

    StyledLabel *m_title = nullptr;
    StyledLabel *m_sub = nullptr;
    QWidget *m_tabArea = nullptr;
    QScrollArea *m_tabBar = nullptr;
    QHBoxLayout *m_tabRow = nullptr;
    QList<ChoiceChip *> m_tabChips;
    QVBoxLayout *m_column = nullptr;
    QScrollArea *m_body = nullptr;
    QList<QPointer<QWidget>> m_groupCards;
    // How far the memberships' list is built: a long one is built a screen
    // at a time as it scrolls, so two thousand open as fast as twenty.
    struct PlanFeed {
        QList<MembershipGroup> groups;
        bool headers = true;
        QVBoxLayout *column = nullptr; // the list's, cards go before its last two items
        qsizetype group = 0; // the group being built
        qsizetype option = 0; // its next membership
        WrappingRow *row = nullptr; // that group's chips, null until its card is made
        QList<PriceChip *> chips; // that group's chips so far
        int tallest = 0; // the height they all stand at
        bool feeding = false; // more are on their way
        bool done() const { return group >= groups.size(); }
    };
    std::optional<PlanFeed> m_plans;
    QPointer<TileGrid> m_grid;
};
