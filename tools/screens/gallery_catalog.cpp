/*
 * Renders the catalogue page once per tab for the demo. It then renders it for live controllers
 * given a gym config and a catalogue as JSON: memberships only, an empty "{}" catalogue, and the
 * stress catalogue under a gym name built by repeated(combining(), 300). Each controller lives
 * only for its own render.
 */
#include "gallery_catalog.h"

#include "stress_catalog.h"

#include "core/api/catalog.h"
#include "ui/screens/sale/catalog_screen.h"
#include "core/state/kiosk_controller.h"

namespace {

using namespace StressCatalog;

Catalog membershipsOnly()
{
    Catalog c;
    c.memberships = {plan(1, 150000, 30, {}, std::nullopt, 0), plan(2, 400000, 90, {}, 133333, 11),
                     plan(3, 30000, 1, {}, std::nullopt, 0)};
    // As Control's answer without groups reads: one group without a name.
    c.groups = {MembershipGroup{.key = QStringLiteral("all"), .options = c.memberships}};
    return c;
}

} // namespace

void renderCatalogPages(const PageGallery &gallery)
{
    // Starts the controller before the page is built. The tab is selected by index, and the names
    // in the lists only label the output.
    const auto show = [&](const QString &name, KioskController &c, int tab) {
        c.start();
        gallery.render(name, c, [&](QWidget *root) {
            auto *page = new CatalogScreen(c, root);
            page->selectTab(tab);
            return page;
        });
    };

    const QStringList demoTabs{QStringLiteral("memberships"), QStringLiteral("massages"), QStringLiteral("bar"),
                               QStringLiteral("gift-cards")};
    for (int tab = 0; tab < demoTabs.size(); ++tab) {
        auto c = gallery.demo();
        show(QStringLiteral("catalog-") + demoTabs[tab], *c, tab);
    }
    {
        auto c = gallery.live(gymConfig(QStringLiteral("Iron Temple")), json(membershipsOnly()));
        show(QStringLiteral("catalog-memberships-only"), *c, 0);
    }
    {
        // An empty JSON object as the catalogue leaves nothing to sell.
        auto c = gallery.live(gymConfig(QStringLiteral("Iron Temple")), "{}");
        show(QStringLiteral("catalog-nothing-to-sell"), *c, 0);
    }
    const QStringList stressTabs{QStringLiteral("memberships"), QStringLiteral("products"), QStringLiteral("bar"),
                                 QStringLiteral("gift-cards")};
    for (int tab = 0; tab < stressTabs.size(); ++tab) {
        auto c = gallery.live(gymConfig(repeated(combining(), 300)), json(catalog()));
        show(QStringLiteral("catalog-stress-") + stressTabs[tab], *c, tab);
    }
}
