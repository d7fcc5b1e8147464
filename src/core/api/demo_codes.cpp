#include "api/demo_codes.h"

#include <algorithm>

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

qint64 percentOf(qint64 amount, qint64 percent)
{
    const qint64 scaled = amount * percent;
    const qint64 magnitude = (scaled < 0 ? -scaled : scaled);
    const qint64 rounded = (magnitude + 50) / 100;
    return scaled < 0 ? -rounded : rounded;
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
        check.discount = percentOf(all, *coupon);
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
