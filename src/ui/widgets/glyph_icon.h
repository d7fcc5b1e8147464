#pragma once

#include <QColor>
#include <QIcon>

// A Material Icons glyph drawn into an icon, for widgets that take a QIcon
// (the text buttons). A glyph changes colour only by drawing it again.
QIcon glyphIcon(const char *name, int pixelSize, const QColor &color, qreal devicePixelRatio = 1.0);
