#include "language_switch.h"

#include "state/kiosk_controller.h"
#include "chrome/language_segment.h"
#include "chrome/switch_frame.h"
#include "access/kiosk_accessibility.h"

#include <QHBoxLayout>
#include <QPainter>

const QList<LanguageSwitch::Language> &LanguageSwitch::languages()
{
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
    row->setContentsMargins(SwitchFrame::inset, SwitchFrame::inset, SwitchFrame::inset, SwitchFrame::inset);
    row->setSpacing(0);
    for (const Language &language : languages()) {
        auto *segment = new LanguageSegment(language.code, language.name, onDark, this);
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
    m_controller.setLanguage(code == m_controller.appearance().language ? std::nullopt : std::optional<QString>(code));
}

void LanguageSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SwitchFrame::paint(painter, this, m_onDark);
}
