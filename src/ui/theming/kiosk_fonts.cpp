#include "ui/theming/kiosk_fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QResource>
#include <QTextLayout>
#include <QtMath>

// Resources of a static library are only linked in when something names
// their initialiser; the macro must be used outside any namespace.
static void initFontResources()
{
    Q_INIT_RESOURCE(fonts);
}

namespace {

const QString kIconFamily = QStringLiteral("Material Icons");

struct LoadedFonts {
    bool done = false;
    QStringList families;
};

LoadedFonts &loaded()
{
    static LoadedFonts fonts;
    return fonts;
}

// A font's bytes where the program holds them. Given a resource's name,
// the font database reads the whole file into memory of its own, and the
// fonts would take their size twice for as long as the kiosk runs.
QByteArray bytesOf(const QString &resourcePath)
{
    const QResource resource(resourcePath);
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size());
    return resource.uncompressedData();
}

// The font names every icon by a ligature and also maps it to a code point
// in the private-use area; shaping the name gives the ligature's glyph, and
// this table turns the glyph back into its code point, so that the icon
// stays one character that any text widget can show.
class IconNames {
public:
    QString glyphFor(const char *name)
    {
        const QByteArray key(name);
        auto it = m_cache.constFind(key);
        if (it != m_cache.constEnd())
            return *it;
        const QString glyph = resolve(QString::fromLatin1(key));
        m_cache.insert(key, glyph);
        return glyph;
    }

private:
    QString resolve(const QString &name)
    {
        const QFont font = iconFont(48);
        const QRawFont raw = QRawFont::fromFont(font);
        if (!raw.isValid() || raw.familyName() != kIconFamily || name.isEmpty())
            return {};
        if (m_codePoints.isEmpty())
            buildCodePoints(raw);

        QTextLayout layout(name, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.size() != 1)
            return {};
        const QList<quint32> glyphs = runs.first().glyphIndexes();
        if (glyphs.size() != 1)
            return {};
        const char16_t codePoint = m_codePoints.value(glyphs.first(), 0);
        return codePoint ? QString(QChar(codePoint)) : QString();
    }

    void buildCodePoints(const QRawFont &raw)
    {
        QString all;
        for (char16_t c = 0xE000; c <= 0xF8FF; ++c)
            all.append(QChar(c));
        const QList<quint32> glyphs = raw.glyphIndexesForString(all);
        for (qsizetype i = 0; i < glyphs.size() && i < all.size(); ++i) {
            if (glyphs[i] != 0 && !m_codePoints.contains(glyphs[i]))
                m_codePoints.insert(glyphs[i], all.at(i).unicode());
        }
    }

    QHash<QByteArray, QString> m_cache;
    QHash<quint32, char16_t> m_codePoints;
};

IconNames &iconNames()
{
    static IconNames names;
    return names;
}

} // namespace

void loadKioskFonts()
{
    LoadedFonts &fonts = loaded();
    if (fonts.done)
        return;
    fonts.done = true;
    initFontResources();
    const QDir dir(QStringLiteral(":/fonts"));
    // Chosen by their endings here rather than by name filters, which would
    // make a regular expression: the only one the kiosk's start would need.
    for (const QString &file : dir.entryList(QDir::Files, QDir::Name)) {
        if (!file.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive) &&
            !file.endsWith(QLatin1String(".otf"), Qt::CaseInsensitive))
            continue;
        const int id = QFontDatabase::addApplicationFontFromData(bytesOf(dir.filePath(file)));
        if (id < 0)
            continue;
        for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
            if (!fonts.families.contains(family))
                fonts.families.append(family);
        }
    }
}

QStringList kioskFontFamilies()
{
    return loaded().families;
}

QFont iconFont(qreal pixelSize)
{
    QFont f(kIconFamily);
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QString materialIcon(const char *name)
{
    return iconNames().glyphFor(name ? name : "");
}

QString materialIcon(const QString &name)
{
    return iconNames().glyphFor(name.toLatin1().constData());
}

QPixmap materialIconImage(const QString &name, qreal pixelSize, const QColor &color, qreal devicePixelRatio)
{
    const QString glyph = materialIcon(name);
    if (glyph.isEmpty() || pixelSize <= 0)
        return {};
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int side = qMax(1, qCeil(pixelSize * dpr));
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(iconFont(pixelSize));
    painter.setPen(color);
    painter.drawText(QRectF(0, 0, side / dpr, side / dpr), Qt::AlignCenter, glyph);
    return pixmap;
}
