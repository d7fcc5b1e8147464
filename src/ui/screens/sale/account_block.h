#pragma once

#include "core/api/order.h"
#include "ui/widgets/surface_card.h"

class QrCodeBox;
class StyledLabel;
class Strings;

// For a new member whose online account still needs a password: the set-up
// link as a QR code for the customer's phone, and what to do with it.
class AccountBlock : public SurfaceCard {
    Q_OBJECT

public:
    explicit AccountBlock(const AccountSetup &setup, QWidget *parent = nullptr);

    const AccountSetup &setup() const { return m_setup; }
    QrCodeBox *code() const { return m_code; }
    void sync(const Strings &t);

private:
    AccountSetup m_setup;
    QrCodeBox *m_code = nullptr;
    StyledLabel *m_title = nullptr;
    StyledLabel *m_sub = nullptr;
    StyledLabel *m_emailed = nullptr;
};
