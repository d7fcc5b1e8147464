#pragma once

#include <QWidget>

class KioskController;
class QLabel;
class QPushButton;

// A framed page for a step whose own screen is not built yet: it names the
// step, shows the sale's error, and offers Continue so that a sale can still
// be walked end to end (on the demo service in particular).
class PlaceholderPage : public QWidget {
    Q_OBJECT

public:
    explicit PlaceholderPage(KioskController &controller, QWidget *parent = nullptr);

private:
    void sync();
    void proceed();

    KioskController &m_controller;
    QLabel *m_error = nullptr;
    QPushButton *m_next = nullptr;
};
