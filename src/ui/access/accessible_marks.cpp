/*
 * Stores and reads the kiosk's accessibility marks as dynamic Qt properties on the widget itself.
 * A property never set reads as no role, not tappable and not decorative.
 */
#include "ui/access/accessible_marks.h"

#include <QLabel>
#include <QTextDocumentFragment>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char roleProperty[] = "kioskAccessibleRole";
constexpr char tappableProperty[] = "kioskTappable";
constexpr char decorativeProperty[] = "kioskDecorative";

} // namespace

namespace KioskAccessibility {

void setRole(QWidget *widget, QAccessible::Role role)
{
    widget->setProperty(roleProperty, int(role));
}

std::optional<QAccessible::Role> roleOf(const QWidget *widget)
{
    const QVariant role = widget->property(roleProperty);
    if (!role.isValid())
        return std::nullopt;
    // The role was stored as an int, and toInt turns it back into the enum value.
    return QAccessible::Role(role.toInt());
}

void setTappable(QWidget *widget, bool tappable)
{
    widget->setProperty(tappableProperty, tappable);
}

bool isTappable(const QWidget *widget)
{
    return widget->property(tappableProperty).toBool();
}

void setDecorative(QWidget *widget, bool decorative)
{
    widget->setProperty(decorativeProperty, decorative);
}

bool isDecorative(const QWidget *widget)
{
    if (widget->property(decorativeProperty).toBool())
        return true;
    // Icons drawn from the icon font would read as private-use characters;
    // the card reader's hidden input is no control a person chooses.
    if (widget->inherits("GlyphLabel") || widget->inherits("GlyphDisc") || widget->inherits("ReaderInput"))
        return true;
    // A label with neither a name nor text (an image or a spacer) says nothing; trimming makes
    // text of only spaces count as empty.
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->accessibleName().trimmed().isEmpty() && label->text().trimmed().isEmpty();
    return false;
}

QString plainText(const QLabel *label)
{
    const QString text = label->text();
    // AutoText follows Qt's own guess: text that Qt::mightBeRichText flags, such as "<b>5</b>
    // left", is parsed as HTML and read as "5 left".
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

} // namespace KioskAccessibility
