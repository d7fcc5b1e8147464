#include "theme/colors.h"

#include <QLocale>

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QString cssColor(const QColor &color)
{
    const QColor c = color.toRgb();
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4%)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QLocale::c().toString(c.alphaF() * 100, 'f', 1));
}
