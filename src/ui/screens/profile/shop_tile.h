#pragma once

#include "ui/widgets/tappable_card.h"

class StyledLabel;

// Something to buy from the profile page: its name (two lines at most), an
// optional line under it such as the price, and an icon at the right.
class ShopTile : public TappableCard {
    Q_OBJECT

public:
    ShopTile(const QString &title, const QString &subtitle, const QString &icon, QWidget *parent = nullptr);

    StyledLabel *titleLabel() const { return m_title; }

private:
    StyledLabel *m_title = nullptr;
};
