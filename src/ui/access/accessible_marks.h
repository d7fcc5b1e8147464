#pragma once

#include <QAccessible>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

// What a widget says about itself to the kiosk's accessibility factory (see
// kiosk_accessibility.h): marks set on it as properties, readable without
// the factory, so that a widget can carry them without pulling it in.
namespace KioskAccessibility {

// The role `widget` reads as (a page tab, a radio button, a check box...);
// without one a button is a push button, or a check box while checkable.
void setRole(QWidget *widget, QAccessible::Role role);
std::optional<QAccessible::Role> roleOf(const QWidget *widget);

// A widget that is no button but answers a tap (a card of a page): it reads
// as a push button and its press action taps it.
void setTappable(QWidget *widget, bool tappable = true);
bool isTappable(const QWidget *widget);

// Shapes, glyphs and empty spacers: left out of the tree, since they say
// nothing a person could use.
void setDecorative(QWidget *widget, bool decorative = true);
bool isDecorative(const QWidget *widget);

// What a label shows, as plain text (rich text without its markup).
QString plainText(const QLabel *label);

} // namespace KioskAccessibility
