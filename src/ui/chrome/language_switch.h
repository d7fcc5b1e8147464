#pragma once

#include <QList>
#include <QWidget>

class KioskController;
class LanguageSegment;

// The language switch: one segment per language the kiosk speaks, the
// current one filled. Choosing the language Control sends removes the
// kiosk's own choice, so Control's setting applies again.
class LanguageSwitch : public QWidget {
    Q_OBJECT

public:
    struct Language {
        QString code;
        QString name;
    };
    // The languages offered, in the order shown.
    static const QList<Language> &languages();

    LanguageSwitch(KioskController &controller, bool onDark, QWidget *parent = nullptr);

    LanguageSegment *segment(const QString &code) const;

public Q_SLOTS:
    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void choose(const QString &code);

    KioskController &m_controller;
    const bool m_onDark;
    QList<LanguageSegment *> m_segments;
};
