/*
 * Colour helpers: replacing alpha, mixing two colours per RGB channel with alpha included, and
 * writing a colour as a style-sheet value.
 */
#include "core/theme/colors.h"

#include <QLocale>

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QColor mixColors(const QColor &from, const QColor &to, qreal t)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto step = [t](float x, float y) { return float(x + (y - x) * t); };
    return QColor::fromRgbF(step(a.redF(), b.redF()), step(a.greenF(), b.greenF()), step(a.blueF(), b.blueF()),
                            step(a.alphaF(), b.alphaF()));
}

QString cssColor(const QColor &color)
{
    const QColor c = color.toRgb();
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    // QLocale::c() keeps a dot as the decimal point whatever the system locale; alpha 128 gives
    // 50.2%.
    return QStringLiteral("rgba(%1, %2, %3, %4%)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QLocale::c().toString(c.alphaF() * 100, 'f', 1));
}
