#pragma once

#include "ui/chrome/scaffold_page.h"

class AccountBlock;
class BigButton;
class GiftCardBlock;
class GlyphDisc;
class StyledLabel;

// The end of a sale that went through: what was bought and until when, where
// the receipt or invoice is, the gift card codes the order issued and, for a
// new member, the QR code of the account set-up. Finish, or the controller's
// 20-second countdown shown here all the time, goes back to the start.
class DoneScreen : public ScaffoldPage {
    Q_OBJECT

public:
    explicit DoneScreen(KioskController &controller, QWidget *parent = nullptr);

    const QList<GiftCardBlock *> &giftCards() const { return m_giftCards; }
    AccountBlock *account() const { return m_account; }

protected:
    void sync() override;

private:
    GlyphDisc *m_check = nullptr;
    StyledLabel *m_title = nullptr;
    StyledLabel *m_subtitle = nullptr;
    StyledLabel *m_bought = nullptr;
    StyledLabel *m_validUntil = nullptr;
    QWidget *m_receipt = nullptr;
    StyledLabel *m_receiptNumber = nullptr;
    StyledLabel *m_takeReceipt = nullptr;
    StyledLabel *m_invoice = nullptr;
    QList<GiftCardBlock *> m_giftCards;
    AccountBlock *m_account = nullptr;
    BigButton *m_finish = nullptr;
    StyledLabel *m_countdown = nullptr;
};
