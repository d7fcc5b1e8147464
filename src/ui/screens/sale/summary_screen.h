#pragma once

#include "ui/chrome/scaffold_page.h"

#include <QCoro/QCoroTask>

class BigButton;
class CodeBlock;
class OrderCard;
class StyledLabel;
class TextEditingController;

// The last page before the card payment: what is bought and for whom, the
// discount of a coupon or gift card code, the total, a way to enter such a
// code, and the button that starts the payment. Pay waits while a code is
// checked and while the kiosk reconnects to Control; a cart whose sum is
// beyond sense (see Cart::overLimit) cannot be paid here at all, and the
// page says so.
class SummaryScreen : public ScaffoldPage {
    Q_OBJECT

public:
    static constexpr int columnWidth = 720;
    static constexpr int payHeight = 80;

    explicit SummaryScreen(KioskController &controller, QWidget *parent = nullptr);

    // The code being typed. Hardware typing goes here also while the code
    // entry is closed, so a code scanned early is there when it opens.
    TextEditingController *code() const { return m_code; }
    bool codeEntryOpen() const { return m_codeEntryOpen; }
    OrderCard *card() const { return m_card; }
    CodeBlock *codeBlock() const { return m_codeBlock; }
    BigButton *payButton() const { return m_pay; }

protected:
    void sync() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openCodeEntry();
    void revealCodeEntry();
    QCoro::Task<void> _applyCode();

    TextEditingController *m_code = nullptr;
    QWidget *m_content = nullptr;
    bool m_codeEntryOpen = false;
    StyledLabel *m_title = nullptr;
    StyledLabel *m_validUntil = nullptr;
    OrderCard *m_card = nullptr;
    QWidget *m_codeGap = nullptr;
    CodeBlock *m_codeBlock = nullptr;
    StyledLabel *m_vatNote = nullptr;
    QWidget *m_overLimit = nullptr;
    StyledLabel *m_overLimitText = nullptr;
    BigButton *m_pay = nullptr;
};
