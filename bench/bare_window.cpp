// The yardstick for the kiosk's cold start: a bare Qt Widgets window with
// one heading, one line and one button, covering the screen the same way.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *heading = new QLabel(QStringLiteral("Choose your membership"));
    QFont big = heading->font();
    big.setPixelSize(64);
    big.setBold(true);
    heading->setFont(big);
    column->addStretch(1);
    column->addWidget(heading);
    column->addWidget(new QLabel(QStringLiteral("Pay by card on the terminal beside this screen.")));
    column->addWidget(new QPushButton(QStringLiteral("Start")), 0, Qt::AlignLeft);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.showFullScreen();
    return app.exec();
}
