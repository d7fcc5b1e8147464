// The first-run setup saving into the real credential store. CTest runs it
// inside a throwaway D-Bus session and keyring (with_throwaway_keyring.sh);
// started any other way it skips, so that nobody's own keyring is touched.

#include "live_control_fixture.h"
#include "page_harness.h"
#include "task_helpers.h"
#include "temp_settings.h"
#include "core/config/keychain_token_store.h"
#include "ui/screens/setup/setup_screen.h"
#include "ui/screens/setup/setup_status_panel.h"
#include "ui/widgets/text_editing.h"
#include "test_main.h"

#include <QFile>
#include <QtTest>

namespace {

const QString typedToken = QStringLiteral("tok-Hk_27-secret");
const QString typedPin = QStringLiteral("604918");

} // namespace

class TestSetupKeychain : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qgetenv("KIOSK_TEST_KEYRING") != "throwaway")
            QSKIP("needs the throwaway keyring that ctest sets up (with_throwaway_keyring.sh)");
    }

    // Staff type the address, the token and a PIN on a fresh kiosk and save:
    // the token goes to the credential store and nowhere else, the PIN is
    // kept only as its derivation, and the kiosk connects with the token.
    void firstRunSavesTheTokenIntoTheCredentialStore()
    {
        TempSettings folder;
        LiveControlFixture control;
        ManualScheduler clock;
        LiveControlFixture::storeSettings({});
        // No token store given: the system's own, as in the real program.
        KioskController controller(clock);
        runTask(controller.boot());
        QCOMPARE(controller.serviceState(), ServiceState::notConfigured);

        ThemedWindow window(controller);
        SetupScreen *page = window.hold(new SetupScreen(controller, true, &window));
        page->addressText()->setText(control.server.url().toString());
        page->tokenText()->setText(typedToken);
        page->newPinText()->setText(typedPin);
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("setupSave")), Qt::LeftButton);
        QVERIFY(processEventsUntil([&] { return !page->saving(); }, 30000));
        QCOMPARE(page->error(), std::nullopt);

        const TokenStore::Result held = runTask(KeychainTokenStore().read());
        QCOMPARE(held.status, TokenStore::Status::ok);
        QCOMPARE(held.token, typedToken);
        QFile file(folder.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("setup_done=true"));
        QVERIFY(!text.contains(typedToken.toUtf8()));
        QVERIFY(!text.contains(typedPin.toUtf8()));

        QCOMPARE(controller.serviceState(), ServiceState::ready);
        QCOMPARE(control.server.requests().last().header("Authorization"), "Bearer " + typedToken.toUtf8());
        // A restart reads the token back from the store.
        KioskController restarted(clock);
        runTask(restarted.boot());
        QCOMPARE(restarted.settings().token, typedToken);
        QVERIFY(restarted.settings().pinMatches(typedPin));
        QCOMPARE(restarted.serviceState(), ServiceState::ready);
        restarted.dispose();
        controller.dispose();
    }
};

KIOSK_TEST_MAIN(TestSetupKeychain)
#include "test_setup_keychain.moc"
