/*
 * A row of LanguageSegments, one per entry of languages(), drawn inside a shared SwitchFrame. A
 * tap on a segment calls choose, which asks the controller for a language. The controller's
 * changed signal then runs sync, which marks as current the segment whose code matches the
 * translator's language. Segments never change their own state on a tap, so what is filled always
 * follows the controller.
 */
#include "ui/chrome/language_switch.h"

#include "core/state/kiosk_controller.h"
#include "ui/chrome/language_segment.h"
#include "ui/chrome/switch_frame.h"
#include "ui/access/kiosk_accessibility.h"

#include <QHBoxLayout>
#include <QPainter>

const QList<LanguageSwitch::Language> &LanguageSwitch::languages()
{
    // Built once on first use; the order here is the left-to-right order of the segments.
    static const QList<Language> list{{QStringLiteral("en"), QStringLiteral("English")},
                                      {QStringLiteral("mk"), QStringLiteral("Македонски")}};
    return list;
}

LanguageSwitch::LanguageSwitch(KioskController &controller, bool onDark, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_onDark(onDark)
{
    setObjectName(QStringLiteral("languageSwitch"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KioskAccessibility::setRole(this, QAccessible::Grouping);
    auto *row = new QHBoxLayout(this);
    // The segments take taps out to the switch's edges, beyond the frame
    // they are drawn in; each draws itself inside its share of it.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Each outer side's margin is the touch margin plus the frame's inset.
    const QMargins around = SwitchFrame::touchMargins + QMargins(SwitchFrame::inset, SwitchFrame::inset,
                                                                 SwitchFrame::inset, SwitchFrame::inset);
    for (qsizetype i = 0; i < languages().size(); ++i) {
        const Language &language = languages()[i];
        auto *segment = new LanguageSegment(language.code, language.name, onDark, this);
        // Only the first segment gets the left margin and only the last the right one, so
        // neighbours meet with no gap; with two languages, "en" takes the left side and "mk" the
        // right.
        segment->setDrawnMargins(QMargins(i == 0 ? around.left() : 0, around.top(),
                                          i == languages().size() - 1 ? around.right() : 0, around.bottom()));
        // The code is captured by value for the life of the connection.
        connect(segment, &QAbstractButton::clicked, this, [this, code = language.code] { choose(code); });
        row->addWidget(segment);
        m_segments << segment;
    }
    connect(&controller, &KioskController::changed, this, &LanguageSwitch::sync);
    sync();
}

LanguageSegment *LanguageSwitch::segment(const QString &code) const
{
    for (LanguageSegment *segment : m_segments)
        if (segment->code() == code)
            return segment;
    return nullptr;
}

void LanguageSwitch::sync()
{
    // The language shown as current is the translator's, which may be the kiosk's own choice
    // rather than Control's.
    const QString current = m_controller.t().language();
    setAccessibleName(m_controller.t().get(QStringLiteral("language")));
    // A page being built shows the current language at once; only a change
    // seen on screen glides.
    const bool animate = isVisible();
    for (LanguageSegment *segment : m_segments)
        segment->setCurrent(segment->code() == current, animate);
}

void LanguageSwitch::choose(const QString &code)
{
    // Example: with Control sending "mk", tapping MK clears the kiosk's choice (nullopt) and
    // tapping EN stores "en".
    m_controller.setLanguage(code == m_controller.appearance().language ? std::nullopt : std::optional<QString>(code));
}

void LanguageSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The frame is painted here; the segments paint over it as children.
    SwitchFrame::paint(painter, this, m_onDark);
}
