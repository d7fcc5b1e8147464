#pragma once

#include "core/api/cart.h"
#include "core/api/code_check.h"
#include "core/api/member_table.h"

#include <QList>
#include <QString>

// Coupon and gift card codes as the demo and preview services check them.

// Upper case, then only A-Z and 0-9 kept: "gc-try x7733" is "GCTRYX7733".
QString normaliseCode(const QString &typed);

// Coupons take a percentage off every line; gift card codes pay for
// everything but gift cards, up to their balance, which use never reduces.
CodeCheck checkDemoCode(const QString &typed, const QList<CartItem> &items, const CodeTable &coupons,
                        const CodeTable &giftCardCodes);

// `amount` × `percent` / 100, halves rounded away from zero; exact wherever
// the result fits 64 bits, else the nearest end of that range.
qint64 percentOf(qint64 amount, qint64 percent);
