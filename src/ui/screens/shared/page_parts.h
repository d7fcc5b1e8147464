#pragma once

#include "ui/theming/styled_label.h"

class BigButton;
class QWidget;

// Small pieces the pages build their bodies from, made alike on every page.
namespace PageParts {

// The widest the column of a page that shows one thing in its middle (the
// payment, the sale done) grows on a wide screen.
constexpr int narrowColumnWidth = 720;

// A label named `name` in `style`, its text set later (by the page's sync()).
StyledLabel *label(const char *name, StyledLabel::StyleOf style, bool wrap, QWidget *parent = nullptr);

// A wrapping label whose text is known when it is made and never changes;
// a screen reader reads it as that text.
StyledLabel *label(const QString &text, const char *name, StyledLabel::StyleOf style, QWidget *parent);

// A part shown only sometimes, with its gap above it, so that the gap goes
// with it. Without `content` the box is empty until something is put into
// its layout.
QWidget *withGapAbove(QWidget *content, int gap, const char *name);

// `label`, named `name`, wrapping in the middle of its line, cut after
// `maximumLines` lines (0: never).
StyledLabel *centred(StyledLabel *label, const QString &name, int maximumLines = 0);

// A button named `name` with `icon` (none when null), its label set later
// (by the page's sync()).
BigButton *button(const char *name, const char *icon, bool outlined, QWidget *parent = nullptr);

} // namespace PageParts
