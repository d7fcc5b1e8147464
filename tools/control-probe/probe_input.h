#pragma once

#include "core/api/cart.h"
#include "core/api/member.h"

#include <QString>

#include <optional>

// The cart lines and order requests support staff type on the command line.
// Bad input fails with JsonTypeError naming what is wrong.
QList<CartItem> parseCartLines(const QString &itemsJson);

struct OrderRequest {
    QList<CartItem> items;
    std::optional<MemberInput> member;
    std::optional<QString> code;
    std::optional<QString> emailInvoiceTo;
};

OrderRequest parseOrderRequest(const QString &orderJson);
