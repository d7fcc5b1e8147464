#include "core/api/demo_codes.h"

#include <QtNumeric>

#include <algorithm>
#include <limits>

QString normaliseCode(const QString &typed)
{
    const QString upper = typed.toUpper();
    QString out;
    out.reserve(upper.size());
    for (const QChar c : upper) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            out.append(c);
    }
    return out;
}

namespace {

quint64 magnitude(qint64 value)
{
    // Also right for the smallest qint64, whose magnitude only fits unsigned.
    return value < 0 ? 0 - quint64(value) : quint64(value);
}

} // namespace

qint64 percentOf(qint64 amount, qint64 percent)
{
    // The portal sets the percentage, so amount × percent may not fit 64
    // bits even where the result does. With a = 100q + r and p = 100s + t
    // (magnitudes), a × p / 100 = q × p + r × s + r × t / 100, and r × t is
    // below 10000: every part is exact, and an overflow in any of them means
    // the result is beyond the 64-bit range.
    const bool negative = (amount < 0) != (percent < 0);
    const quint64 a = magnitude(amount);
    const quint64 p = magnitude(percent);
    const quint64 q = a / 100;
    const quint64 r = a % 100;
    const quint64 s = p / 100;
    const quint64 t = p % 100;
    const quint64 smallPart = r * t;
    // Halves away from zero: the magnitude rounds half up.
    const quint64 rest = smallPart / 100 + (smallPart % 100 >= 50 ? 1 : 0);

    quint64 result = 0;
    quint64 middle = 0;
    const bool over = qMulOverflow(q, p, &result) || qMulOverflow(r, s, &middle)
        || qAddOverflow(result, middle, &result) || qAddOverflow(result, rest, &result);

    // What the result may be: down to -2^63, up to 2^63 - 1.
    const quint64 limit = negative ? quint64(1) << 63 : quint64(std::numeric_limits<qint64>::max());
    if (over || result > limit)
        result = limit;
    if (!negative)
        return qint64(result);
    return result == quint64(1) << 63 ? std::numeric_limits<qint64>::min() : -qint64(result);
}

CodeCheck checkDemoCode(const QString &typed, const QList<CartItem> &items, const CodeTable &coupons,
                        const CodeTable &giftCardCodes)
{
    const QString code = normaliseCode(typed);
    qint64 all = 0;
    qint64 goods = 0;
    bool hasGiftCard = false;
    for (const CartItem &item : items) {
        all += item.amount;
        if (item.isGiftCard())
            hasGiftCard = true;
        else
            goods += item.amount;
    }

    // A portal entry without a code must not match a code typed as only
    // dashes or blanks.
    if (code.isEmpty())
        return CodeCheck::refused(QStringLiteral("Invalid or expired code."));

    const auto coupon = coupons.constFind(code);
    if (coupon != coupons.constEnd()) {
        CodeCheck check;
        check.kind = QStringLiteral("coupon");
        check.code = code;
        check.label = QString::number(*coupon) + QStringLiteral("% off");
        // Whatever percentage the portal set, a coupon neither adds to the
        // cart nor takes off more than it costs.
        check.discount = std::clamp<qint64>(percentOf(all, *coupon), 0, std::max<qint64>(all, 0));
        return check;
    }

    const auto giftCard = giftCardCodes.constFind(code);
    if (giftCard != giftCardCodes.constEnd()) {
        if (hasGiftCard)
            return CodeCheck::refused(QStringLiteral("A gift card cannot pay for a gift card."));
        CodeCheck check;
        check.kind = QStringLiteral("gift_card");
        check.code = code;
        check.label = QStringLiteral("Gift card");
        check.discount = std::min(*giftCard, goods);
        return check;
    }

    return CodeCheck::refused(QStringLiteral("Invalid or expired code."));
}
