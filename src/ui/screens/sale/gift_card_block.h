#pragma once

#include "core/api/order.h"
#include "ui/widgets/surface_card.h"

class ShrinkToFitLabel;
class StyledLabel;
class Strings;

// One gift card the order issued, on the done page: its code large enough
// to copy down, its value, and where the code went.
class GiftCardBlock : public SurfaceCard {
    Q_OBJECT

public:
    // `currency`: the sale's currency (the cart's), since an issued card
    // carries only its amount.
    GiftCardBlock(const IssuedGiftCard &card, const QString &currency, QWidget *parent = nullptr);

    const IssuedGiftCard &card() const { return m_card; }
    void sync(const Strings &t);

private:
    IssuedGiftCard m_card;
    StyledLabel *m_heading = nullptr;
    StyledLabel *m_code = nullptr;
    ShrinkToFitLabel *m_amount = nullptr;
    StyledLabel *m_note = nullptr;
};
