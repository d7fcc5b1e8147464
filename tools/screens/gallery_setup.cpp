/*
 * Renders the staff setup screen in its locked, unlocked and failing states. Every state is
 * reached by acting on a freshly built page inside the render factory: typing into the PIN entry
 * and pressing the keyboard's done key, or clicking the page's own buttons found by object name.
 * The demo cases use a demo controller, and the connection cases use a live one with an empty
 * membership list.
 */
#include "gallery_setup.h"

#include "build_config.h"
#include "ui/screens/setup/setup_screen.h"
#include "core/state/kiosk_controller.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "ui/widgets/text_editing.h"

namespace {

// Types `pin` and presses the keyboard's done key, as staff would.
void tryPin(SetupScreen *page, const QString &pin)
{
    // The PIN is set directly rather than typed key by key. Only the done key goes through the
    // on-screen keyboard, and that is what submits it.
    page->pinEntry()->setText(pin);
    page->keyboard()->press(KeySpec{.action = KeySpec::Action::done});
}

SetupScreen *unlocked(KioskController &c, QWidget *root)
{
    auto *page = new SetupScreen(c, false, root);
    // This unlocks with the build's default staff PIN, which every unlocked picture relies on.
    tryPin(page, QString::fromUtf8(BuildConfig::defaultStaffPin));
    return page;
}

} // namespace

void renderSetupPages(const PageGallery &gallery)
{
    {
        auto c = gallery.demo();
        gallery.render(QStringLiteral("setup-locked"), *c,
                       [&](QWidget *root) { return new SetupScreen(*c, false, root); });
    }
    {
        auto c = gallery.demo();
        gallery.render(QStringLiteral("setup-locked-wrong-pin"), *c, [&](QWidget *root) {
            auto *page = new SetupScreen(*c, false, root);
            // After a refused PIN, "12" is typed again, so the picture shows the error alongside a
            // partly entered PIN.
            tryPin(page, QStringLiteral("0000"));
            page->pinEntry()->setText(QStringLiteral("12"));
            return page;
        });
    }
    {
        auto c = gallery.demo();
        gallery.render(QStringLiteral("setup-locked-out"), *c, [&](QWidget *root) {
            auto *page = new SetupScreen(*c, false, root);
            // The same wrong PIN is submitted five times in a row on one page.
            for (int i = 0; i < 5; ++i)
                tryPin(page, QStringLiteral("0000"));
            return page;
        });
    }
    {
        auto c = gallery.demo();
        gallery.render(QStringLiteral("setup-first-run"), *c,
                       [&](QWidget *root) { return new SetupScreen(*c, true, root); });
    }
    {
        auto c = gallery.demo();
        gallery.render(QStringLiteral("setup-demo"), *c, [&](QWidget *root) { return unlocked(*c, root); });
    }
    {
        auto c = gallery.demo();
        gallery.render(QStringLiteral("setup-preview"), *c, [&](QWidget *root) {
            auto *page = unlocked(*c, root);
            page->setPreview(true);
            return page;
        });
    }
    {
        // The empty membership list is enough for the live controller to start.
        auto c = gallery.live(R"({"gym_name":"Iron Temple"})", R"({"memberships":[]})");
        gallery.render(QStringLiteral("setup-test-ok"), *c, [&](QWidget *root) {
            auto *page = unlocked(*c, root);
            // The test runs against the address the page already holds, and its outcome is drawn
            // in the picture.
            page->findChild<BigButton *>(QStringLiteral("setupTest"))->click();
            return page;
        });
    }
    {
        auto c = gallery.live(R"({"gym_name":"Iron Temple"})", R"({"memberships":[]})");
        gallery.render(QStringLiteral("setup-test-failed"), *c, [&](QWidget *root) {
            auto *page = unlocked(*c, root);
            // Nothing listens on the discard port.
            page->addressText()->setText(QStringLiteral("http://127.0.0.1:9/"));
            page->findChild<BigButton *>(QStringLiteral("setupTest"))->click();
            return page;
        });
    }
    {
        auto c = gallery.live(R"({"gym_name":"Iron Temple"})", R"({"memberships":[]})");
        gallery.render(QStringLiteral("setup-invalid"), *c, [&](QWidget *root) {
            auto *page = unlocked(*c, root);
            // An address without a scheme, with Save pressed, which brings up the screen's form
            // error.
            page->addressText()->setText(QStringLiteral("192.168.1.10:7420"));
            page->findChild<BigButton *>(QStringLiteral("setupSave"))->click();
            return page;
        });
    }
}
