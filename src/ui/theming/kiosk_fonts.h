#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QStringList>

// Roboto and Material Icons travel inside the program (resources under
// ":/fonts/"). Load them once a QGuiApplication exists; loading again does
// nothing. A font file that is missing or does not load is skipped and the
// platform's fallback font applies.
void loadKioskFonts();

// The families that loadKioskFonts() added ("Roboto", "Material Icons").
QStringList kioskFontFamilies();

// "Material Icons" at this size, without falling back to other fonts for
// glyphs it lacks.
QFont iconFont(qreal pixelSize);

// The glyph (one private-use character) of a Material Icons name such as
// "arrow_back", to show in iconFont(). Names are those of the font's own
// ligatures, so every icon the font has can be named. An unknown name, or no
// icon font at all, gives an empty string.
QString materialIcon(const char *name);
QString materialIcon(const QString &name);

// The icon drawn in colour into a square pixmap of pixelSize logical pixels
// (for QIcon and QLabel::setPixmap); a null pixmap where materialIcon() has
// no glyph.
QPixmap materialIconImage(const QString &name, qreal pixelSize, const QColor &color,
                          qreal devicePixelRatio = 1.0);
