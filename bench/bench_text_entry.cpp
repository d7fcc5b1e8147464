// Key press to repainted field: the time from a synthetic key event, through
// the hardware keyboard input and the text-editing controller, to the end of
// the field's repaint; and the same for a tap on an on-screen key. Median of
// many presses on the offscreen platform.

#include "figures.h"
#include "core/api/appearance.h"
#include "core/theme/kiosk_theme.h"
#include "ui/theming/kiosk_fonts.h"
#include "ui/theming/theme_host.h"
#include "core/time/manual_scheduler.h"
#include "ui/widgets/keyboard_key.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "ui/widgets/physical_keyboard.h"
#include "ui/widgets/text_editing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    loadKioskFonts();
    ManualScheduler clock;
    TextEditingController value;

    QWidget root;
    root.setObjectName(QStringLiteral("kioskRoot"));
    ThemeHost::install(&root, KioskTheme::build(Appearance{}));
    root.resize(1920, 1080);
    auto *column = new QVBoxLayout(&root);
    auto *page = new QWidget;
    auto *pageColumn = new QVBoxLayout(page);
    auto *field = new KioskTextField(clock, &value, QStringLiteral("Email"));
    field->setFocused(true);
    pageColumn->addWidget(field);
    auto *keyboard = new OnScreenKeyboard(clock, &value, KeyboardLayout::email, {}, QStringLiteral("Done"),
                                          QStringLiteral("Space"), true);
    pageColumn->addWidget(keyboard);
    auto *input = new PhysicalKeyboardInput([&] { return &value; }, {}, {}, page);
    column->addWidget(input);
    root.show();
    QCoreApplication::processEvents();

    // The field repaints synchronously after the change, as the next frame would.
    QObject::connect(&value, &TextEditingController::changed, field, [field] { field->repaint(); });

    constexpr int presses = 2000;
    std::vector<double> hardware;
    std::vector<double> touch;
    QElapsedTimer timer;
    for (int i = 0; i < presses; ++i) {
        if (value.text().size() > 60)
            value.clear();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        timer.start();
        QApplication::sendEvent(input, &key);
        hardware.push_back(timer.nsecsElapsed() / 1e6);

        KeySpec letter;
        letter.types = QStringLiteral("b");
        timer.start();
        keyboard->press(letter);
        touch.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("key press to repainted field, hardware keyboard: median %.3f ms (%d presses)\n", median(hardware),
                presses);
    std::printf("key press to repainted field, on-screen key:      median %.3f ms (%d presses)\n", median(touch),
                presses);
    printFigure("key press to repainted field, hardware key", hardware, "ms");
    printFigure("key press to repainted field, on-screen key", touch, "ms");
    return 0;
}
