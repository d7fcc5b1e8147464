#include "ui/theming/kiosk_style_sheet.h"

#include "core/theme/colors.h"
#include "core/theme/kiosk_theme.h"

#include <QLocale>

namespace {

// Lengths keep their fractions (9.8px) in the C locale's notation; Qt
// rounds them to whole pixels when it lays out and paints.
QString px(qreal value)
{
    return QLocale::c().toString(value, 'g', 6) + QStringLiteral("px");
}

// Font sizes are whole pixels, rounded as TextStyle::font() rounds them, so
// that a styled widget and a painted one match. The labels' 0.1 letter
// spacing stays out of the sheet: Qt 6.4 then sizes a push button narrower
// than its own size hint, and a tenth of a pixel is not worth that.
QString fontRules(const TextStyle &style)
{
    return QStringLiteral("font-family: \"Roboto\"; font-size: %1; font-weight: %2;")
        .arg(px(style.font().pixelSize()))
        .arg(style.weight);
}

// Qt draws a 1.5 border two pixels wide; minimum sizes in a sheet are those
// of the content box, so the outer minimum is reached by taking off what
// padding and border add.
int drawnBorder(qreal width)
{
    return qRound(width);
}

QString minimumSize(int outerWidth, int outerHeight, int padH, int padV, qreal border)
{
    const int b = drawnBorder(border);
    return QStringLiteral("min-width: %1; min-height: %2;")
        .arg(px(qMax(0, outerWidth - 2 * padH - 2 * b)))
        .arg(px(qMax(0, outerHeight - 2 * padV - 2 * b)));
}

} // namespace


QString kioskStyleSheet(const KioskTheme &t)
{
    const KioskPalette &c = t.palette;
    const QString bg = cssColor(c.background);
    const QString surface = cssColor(c.surface);
    const QString border = cssColor(c.border);
    const QString outline = cssColor(c.outline);
    const QString primary = cssColor(c.primary);
    const QString primaryText = cssColor(c.primaryText);
    const QString onPrimary = cssColor(c.onPrimary);
    const QString text = cssColor(c.text);
    const QString muted = cssColor(c.muted);
    const QString dangerText = cssColor(c.dangerText);
    // Material's disabled look: the container at 12 % and the label at 38 %
    // of the text colour; pressed states lay the label colour over at 10 %.
    const QString disabledFill = cssColor(withAlpha(c.text, 0.12));
    const QString disabledText = cssColor(withAlpha(c.text, 0.38));
    QColor pressedFilled = c.primary;
    {
        const QColor on = c.onPrimary;
        pressedFilled.setRgbF(c.primary.redF() * 0.9 + on.redF() * 0.1,
                              c.primary.greenF() * 0.9 + on.greenF() * 0.1,
                              c.primary.blueF() * 0.9 + on.blueF() * 0.1);
    }
    const QString pressedText = cssColor(withAlpha(c.text, 0.10));
    const QString pressedMuted = cssColor(withAlpha(c.muted, 0.10));

    const QString cardRadius = px(t.cardRadius());
    const QString buttonRadius = px(t.buttonRadius());
    const QString inputRadius = px(t.inputRadius());

    QString s;
    s += QStringLiteral("QWidget#kioskRoot, QWidget[kioskRoot=\"true\"], QWidget[kioskPage=\"true\"], QDialog "
                        "{ background-color: %1; }\n")
             .arg(bg);

    s += QStringLiteral("QLabel { color: %1; }\n").arg(text);
    const std::pair<const char *, QColor> tones[] = {
        {"muted", c.muted}, {"primary", c.primaryText}, {"success", c.successText},
        {"warning", c.warningText}, {"danger", c.dangerText}};
    for (const auto &[tone, colour] : tones)
        s += QStringLiteral("QLabel[tone=\"%1\"] { color: %2; }\n").arg(QLatin1String(tone), cssColor(colour));

    s += QStringLiteral("QFrame[kind=\"card\"] { background-color: %1; border: none; border-radius: %2; }\n")
             .arg(surface, cardRadius);
    s += QStringLiteral("QFrame[kind=\"card\"][outlined=\"true\"] { border: 1px solid %1; }\n").arg(border);
    s += QStringLiteral("QFrame[kind=\"divider\"] { background-color: %1; border: none; }\n").arg(border);

    // Filled: the main call to action.
    s += QStringLiteral(".QPushButton[kind=\"filled\"] { background-color: %1; color: %2; border: none; "
                        "border-radius: %3; padding: 18px 28px; %4 %5 }\n")
             .arg(primary, onPrimary, buttonRadius, minimumSize(64, 68, 28, 18, 0),
                  fontRules(t.filledButtonLabel));
    s += QStringLiteral(".QPushButton[kind=\"filled\"]:pressed { background-color: %1; }\n")
             .arg(cssColor(pressedFilled));
    s += QStringLiteral(".QPushButton[kind=\"filled\"]:disabled { background-color: %1; color: %2; }\n")
             .arg(disabledFill, disabledText);

    // Outlined: secondary actions.
    s += QStringLiteral(".QPushButton[kind=\"outlined\"] { background-color: transparent; color: %1; "
                        "border: 1.5px solid %2; border-radius: %3; padding: 18px 24px; %4 %5 }\n")
             .arg(text, outline, buttonRadius, minimumSize(64, 68, 24, 18, 1.5),
                  fontRules(t.outlinedButtonLabel));
    s += QStringLiteral(".QPushButton[kind=\"outlined\"]:pressed { background-color: %1; }\n").arg(pressedText);
    s += QStringLiteral(".QPushButton[kind=\"outlined\"]:disabled { color: %1; border-color: %2; }\n")
             .arg(disabledText, disabledFill);

    // Text: tertiary actions.
    s += QStringLiteral("QPushButton[kind=\"text\"] { background-color: transparent; color: %1; border: none; "
                        "border-radius: %2; padding: 8px 12px; %3 %4 }\n")
             .arg(muted, buttonRadius, minimumSize(48, 56, 12, 8, 0), fontRules(t.textButtonLabel));
    s += QStringLiteral("QPushButton[kind=\"text\"]:pressed { background-color: %1; }\n").arg(pressedMuted);
    s += QStringLiteral("QPushButton[kind=\"text\"]:disabled { color: %1; }\n").arg(disabledText);

    // Text inputs. No colour here on purpose: a rule with a colour makes Qt
    // derive the placeholder from it (at 50 %) and ignore the palette's
    // PlaceholderText, which holds the hint colour. Installed for the whole
    // application the palette carries both; a root with a sheet of its own
    // cuts its children off from its palette, so ThemeHost adds the colour
    // there.
    s += QStringLiteral("QLineEdit { background-color: %1; border: 1.5px solid %2; border-radius: %3; "
                        "padding: 20px 18px; selection-background-color: %4; selection-color: %5; %6 }\n")
             .arg(cssColor(t.inputFill()), outline, inputRadius, primary, onPrimary, fontRules(t.inputText));
    s += QStringLiteral("QLineEdit:focus { border: 2px solid %1; }\n").arg(primaryText);
    s += QStringLiteral("QLineEdit[error=\"true\"] { border: 1.5px solid %1; }\n").arg(dangerText);
    s += QStringLiteral("QLineEdit[error=\"true\"]:focus { border: 2px solid %1; }\n").arg(dangerText);

    // A thin handle in the page's own colours, without arrows: the
    // platform's bar stays light grey on the dark palette, and nobody aims
    // at arrows on a touch screen.
    const QString handle = cssColor(withAlpha(c.muted, 0.45));
    s += QStringLiteral("QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }\n"
                        "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }\n"
                        "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 48px;"
                        " margin: 0 2px; }\n"
                        "QScrollBar::handle:horizontal { background: %1; border-radius: 3px; min-width: 48px;"
                        " margin: 2px 0; }\n"
                        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }\n"
                        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
             .arg(handle);
    s += QStringLiteral("QToolTip { background-color: %1; color: %2; border: 1px solid %3; padding: 6px; }\n")
             .arg(cssColor(c.surfaceHigh), text, border);
    return s;
}
