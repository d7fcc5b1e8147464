#pragma once

#include "ui/chrome/scaffold_page.h"

class BigButton;
class PaymentIllustration;
class ProgressRing;
class StyledLabel;
class TapGuard;
class WrappingRow;

// The card payment: follows the order as the controller receives its states
// and tells the customer what to do. Everything it shows comes from where
// the controller says the sale stands and from its cart (see
// PaymentSituation, paymentView and paymentActions); the page itself keeps
// only the illustration's animation and the hold of buttons that have just
// appeared.
class PaymentScreen : public ScaffoldPage {
    Q_OBJECT

public:
    explicit PaymentScreen(KioskController &controller, QWidget *parent = nullptr);

    PaymentIllustration *illustration() const { return m_illustration; }
    TapGuard *tapGuard() const { return m_tapGuard; }

protected:
    void sync() override;

private:
    PaymentIllustration *m_illustration = nullptr;
    StyledLabel *m_title = nullptr;
    StyledLabel *m_subtitle = nullptr;
    QWidget *m_cartLine = nullptr;
    StyledLabel *m_names = nullptr;
    StyledLabel *m_amount = nullptr;
    TapGuard *m_tapGuard = nullptr;
    StyledLabel *m_error = nullptr;
    BigButton *m_cancel = nullptr;
    WrappingRow *m_choices = nullptr;
    BigButton *m_payOnOrder = nullptr;
    BigButton *m_retry = nullptr;
    BigButton *m_startOver = nullptr;
    BigButton *m_finish = nullptr;
    BigButton *m_payAgain = nullptr;
    ProgressRing *m_progress = nullptr;
};
