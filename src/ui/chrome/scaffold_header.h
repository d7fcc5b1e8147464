#pragma once

#include "ui/chrome/scaffold_band.h"

#include <optional>

class StyledLabel;
class GymMark;
class KioskController;
class LanguageSwitch;
class ThemeSwitch;

// The top band of every sale and profile page: the gym's mark and name, the
// step counter, and the light/dark and language switches.
class ScaffoldHeader : public ScaffoldBand {
    Q_OBJECT

public:
    ScaffoldHeader(KioskController &controller, std::optional<int> stepIndex, QWidget *parent = nullptr);

    StyledLabel *gymName() const { return m_name; }
    // Null when the page has no place in the flow.
    StyledLabel *stepCounter() const { return m_step; }

public Q_SLOTS:
    void sync() override;

protected:
    QMargins marginsFor(int gutter) const override;
    void themeChanged() override { sync(); }

private:

    KioskController &m_controller;
    const std::optional<int> m_stepIndex;
    GymMark *m_mark = nullptr;
    StyledLabel *m_name = nullptr;
    StyledLabel *m_step = nullptr;
    ThemeSwitch *m_themeSwitch = nullptr;
    LanguageSwitch *m_languageSwitch = nullptr;
};
