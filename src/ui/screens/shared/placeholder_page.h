#pragma once

#include "ui/chrome/scaffold_page.h"
#include "core/state/kiosk_step.h"

class BigButton;
class StyledLabel;

// A framed page for a step whose own screen is not built yet: it names the
// step, shows the sale's error, and offers Continue so that a sale can still
// be walked end to end (on the demo service in particular).
class PlaceholderPage : public ScaffoldPage {
    Q_OBJECT

public:
    explicit PlaceholderPage(KioskController &controller, QWidget *parent = nullptr);

protected:
    void sync() override;

private:
    void proceed();

    KioskStep m_step;
    StyledLabel *m_title = nullptr;
    StyledLabel *m_error = nullptr;
    BigButton *m_next = nullptr;
};
