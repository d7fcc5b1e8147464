#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>

class KioskApp;
class QAbstractAnimation;

// Off unless QT_LOGGING_RULES="korvane.probe.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcKioskProbe)

// Lets an end-to-end test see what the running kiosk shows without asking it
// anything: after every controller change, and once more when a new page has
// finished fading in, it writes one line "korvane.probe: {json}" with the
// step, the service state, the order and every visible, enabled control that
// has an objectName (name, text, and the part of it on screen in global
// coordinates). It only reads; it never touches the kiosk.
//
// While its category is off, each change costs one check of the category.
class KioskProbe : public QObject {
public:
    explicit KioskProbe(KioskApp &app);

    static void attach(KioskApp &app);

    // The report as it would be written now; `why` says what prompted it.
    QByteArray report(const char *why);

private:
    void onChanged();
    void write(const char *why);
    void watchFade();

    KioskApp &m_app;
    QPointer<QWidget> m_lastPage;
    QPointer<QAbstractAnimation> m_fade;
    bool m_pending = false;
    quint64 m_seq = 0;
};
