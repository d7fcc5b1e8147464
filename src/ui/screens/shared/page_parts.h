#pragma once

#include "ui/theming/styled_label.h"

class QWidget;

// Small pieces the pages build their bodies from, made alike on every page.
namespace PageParts {

// A label named `name` in `style`, its text set later (by the page's sync()).
StyledLabel *label(const char *name, StyledLabel::StyleOf style, bool wrap, QWidget *parent = nullptr);

// A wrapping label whose text is known when it is made and never changes;
// a screen reader reads it as that text.
StyledLabel *label(const QString &text, const char *name, StyledLabel::StyleOf style, QWidget *parent);

// A part shown only sometimes, with its gap above it, so that the gap goes
// with it. Without `content` the box is empty until something is put into
// its layout.
QWidget *withGapAbove(QWidget *content, int gap, const char *name);

} // namespace PageParts
