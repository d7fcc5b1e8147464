#pragma once

#include "ui/access/accessible_marks.h"

#include <QAccessible>
#include <QPointF>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

// How the kiosk's own controls read in the accessibility tree (AT-SPI on
// Linux: Orca, switch access). Qt reads a custom QAbstractButton as a plain
// button, or as a check box whose "Toggle" flips a flag without doing what
// a tap does; the kiosk's factory gives its taps, chips, tabs, switches and
// typing fields one shared reading instead: the role a page gives them,
// their visible text as name, their chosen and disabled states, and actions
// that are a tap.
namespace KioskAccessibility {

// Installs the factory once; later calls do nothing.
void install();

// What `widget` says: its accessible name, else its text, else the texts of
// the labels inside it, in reading order, joined with ", ".
QString spokenText(const QWidget *widget);

// A finger on the middle of `widget` and off again: what a screen reader's
// press does, so that it counts as activity and passes the same guards as
// a tap. Nothing happens to a hidden or disabled widget or one on a page
// that takes no more touches (a page fading out). True when it was sent.
bool tap(QWidget *widget);
// The same at `at`, in the widget's own coordinates.
bool tap(QWidget *widget, QPointF at);

// The page's title as a person reads it first: the label named after the
// page ("memberScreen" → "memberTitle"), else the page's own accessible
// name (a page whose heading is a greeting), empty when there is neither.
QString pageTitle(const QWidget *page);

} // namespace KioskAccessibility
