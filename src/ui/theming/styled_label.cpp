#include "ui/theming/styled_label.h"

#include "ui/theming/theme_host.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

int ceilPixels(qreal value)
{
    return int(std::ceil(value - 1e-6));
}

} // namespace

// A laid-out text: its lines sit `pitch` apart, starting `overflow` below the
// top, where `overflow` is how far the letters reach beyond their line box
// (a line height below the font's own height); the label keeps that room
// free above and below so that no letter is ever clipped.
struct StyledLabel::Lines {
    qreal width = 0; // the width they were laid out in
    std::unique_ptr<QTextLayout> layout;
    // The last line of a text cut at the line limit, drawn with its ellipsis.
    std::unique_ptr<QTextLayout> cutLine;
    int count = 0;
    qreal pitch = 0;
    qreal overflow = 0;

    qreal height() const { return count * pitch + 2 * overflow; }
};

// A layout asks a label for its sizes many times over while a page comes up,
// at a few widths, and the page then paints it at one of them; shaping the
// text is the dear part of every answer. So the label keeps what it measured
// for as long as the text and everything that places its letters stay the
// same. The colour is left out of that: it changes nothing measured, and a
// chip's label changes colour on every step of its fade.
struct StyledLabel::Measures {
    static constexpr int widthsKept = 4;

    QString text;
    TextStyle style; // without its colour
    bool wrap = false;
    int maximumLines = 0;
    Qt::Alignment alignment;

    QFont font;
    QFontMetricsF metrics;
    qreal pitch = 0;
    std::optional<qreal> advance; // the whole text on one line
    std::optional<qreal> longestWord;
    std::vector<Lines> laid; // the newest last

    bool isFor(const QString &t, const TextStyle &s, bool w, int limit, Qt::Alignment a) const
    {
        return wrap == w && maximumLines == limit && alignment == a && style == s && text == t;
    }
};

StyledLabel::StyledLabel(StyleOf style, QWidget *parent) : StyledLabel(QString(), std::move(style), parent)
{
}

StyledLabel::StyledLabel(const QString &text, StyleOf style, QWidget *parent)
    : QLabel(text, parent), m_style(std::move(style))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

StyledLabel::~StyledLabel() = default;

void StyledLabel::setTextStyle(StyleOf style)
{
    m_style = std::move(style);
    updateGeometry();
    update();
}

TextStyle StyledLabel::textStyle() const
{
    if (const KioskTheme *theme = ThemeHost::find(this))
        return m_style(*theme);
    // Not in a themed window yet: laid out again once it is.
    static const KioskTheme fallback = KioskTheme::build(Appearance{});
    return m_style(fallback);
}

qreal StyledLabel::linePitch() const
{
    return measures().pitch;
}

StyledLabel::Measures &StyledLabel::measures() const
{
    TextStyle style = textStyle();
    style.color = QColor();
    const QString shown = text();
    const Qt::Alignment alignment = this->alignment() & Qt::AlignHorizontal_Mask;
    if (!m_measures || !m_measures->isFor(shown, style, wordWrap(), m_maximumLines, alignment)) {
        const QFont font = style.font();
        m_measures.reset(new Measures{.text = shown,
                                      .style = style,
                                      .wrap = wordWrap(),
                                      .maximumLines = m_maximumLines,
                                      .alignment = alignment,
                                      .font = font,
                                      .metrics = QFontMetricsF(font),
                                      .pitch = style.lineHeightPixels()});
    }
    return *m_measures;
}

const StyledLabel::Lines &StyledLabel::linesAt(qreal width) const
{
    Measures &m = measures();
    for (const Lines &lines : m.laid)
        if (lines.width == width)
            return lines;
    if (m.laid.size() == Measures::widthsKept)
        m.laid.erase(m.laid.begin());
    m.laid.push_back(layoutLines(m, width));
    return m.laid.back();
}

StyledLabel::Lines StyledLabel::layoutLines(const Measures &m, qreal width)
{
    const QFont &font = m.font;
    const QFontMetricsF &metrics = m.metrics;

    Lines lines;
    lines.width = width;
    lines.pitch = m.pitch;
    lines.overflow = qMax(0.0, (metrics.ascent() + metrics.descent() - lines.pitch) / 2);

    const QString shown = m.wrap ? m.text : metrics.elidedText(m.text, Qt::ElideRight, width);
    QTextOption option(m.alignment);
    option.setWrapMode(m.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // Lays `text` out from the top; `limit` lines at most (0: all). Hands
    // back where the first line beyond the limit would start, -1 when the
    // text fitted.
    const auto layOut = [&](const QString &text, int limit) {
        lines.layout = std::make_unique<QTextLayout>(text, font);
        lines.layout->setTextOption(option);
        lines.layout->beginLayout();
        qreal y = lines.overflow;
        lines.count = 0;
        int rest = -1;
        for (QTextLine line = lines.layout->createLine(); line.isValid(); line = lines.layout->createLine()) {
            if (limit > 0 && lines.count == limit) {
                rest = line.textStart();
                break;
            }
            line.setLineWidth(width);
            // Half the spare height above the letters and half below.
            line.setPosition(QPointF(0, y + (lines.pitch - (line.ascent() + line.descent())) / 2));
            y += lines.pitch;
            ++lines.count;
        }
        lines.layout->endLayout();
        return rest;
    };

    const int limit = m.wrap ? m.maximumLines : 0;
    if (layOut(shown, limit) >= 0) {
        // Too many lines: the lines before the last keep their breaks (a
        // line only depends on the text from its start), and the last one
        // takes the whole rest, cut to the width.
        const int lastStart = lines.layout->lineAt(limit - 1).textStart();
        QString rest = shown.mid(lastStart);
        rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
        const qreal lastY = lines.overflow + (limit - 1) * lines.pitch;
        layOut(shown.left(lastStart), limit - 1);
        lines.cutLine = std::make_unique<QTextLayout>(metrics.elidedText(rest, Qt::ElideRight, width), font);
        QTextOption single(option);
        single.setWrapMode(QTextOption::NoWrap);
        lines.cutLine->setTextOption(single);
        lines.cutLine->beginLayout();
        QTextLine line = lines.cutLine->createLine();
        line.setLineWidth(width);
        line.setPosition(QPointF(0, lastY + (lines.pitch - (line.ascent() + line.descent())) / 2));
        lines.cutLine->endLayout();
        lines.count = limit;
    }
    // An empty text still takes the height of one line, so a page does not
    // jump when it gets text later.
    lines.count = qMax(1, lines.count);
    return lines;
}

QString StyledLabel::shownText() const
{
    const Measures &m = measures();
    if (m.wrap) {
        if (m.maximumLines == 0)
            return m.text;
        const Lines &lines = linesAt(qMax(1, contentsRect().width()));
        return lines.cutLine ? lines.layout->text() + lines.cutLine->text() : m.text;
    }
    return linesAt(contentsRect().width()).layout->text();
}

QSize StyledLabel::sizeHint() const
{
    Measures &measured = measures();
    if (!measured.advance)
        measured.advance = measured.metrics.horizontalAdvance(measured.text);
    const QMargins m = contentsMargins();
    // Whole pixels rounded up: a hint a fraction short would cut the last letters.
    const int width = ceilPixels(*measured.advance);
    const int height = wordWrap() ? heightForWidth(width + m.left() + m.right()) - m.top() - m.bottom()
                                  : ceilPixels(linesAt(width).height());
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize StyledLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    if (!wordWrap()) {
        // May shrink to nothing: the ellipsis takes over.
        return {m.left() + m.right(), sizeHint().height()};
    }
    if (m_maximumLines > 0) {
        // Any width too, and never higher than at the narrowest: the most
        // lines the limit allows. (A layout caps a fixed-height label at
        // this, whatever its height for the width it is given.)
        return {m.left() + m.right(), heightForWidth(m.left() + m.right() + 1)};
    }
    // Wrapped text needs its longest word; anything narrower breaks words.
    Measures &measured = measures();
    if (!measured.longestWord) {
        qreal longest = 0;
        for (const QString &word : measured.text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            longest = qMax(longest, measured.metrics.horizontalAdvance(word));
        measured.longestWord = longest;
    }
    const int width = ceilPixels(*measured.longestWord) + m.left() + m.right();
    return {width, heightForWidth(width)};
}

bool StyledLabel::hasHeightForWidth() const
{
    return wordWrap();
}

int StyledLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const qreal inner = qMax(1, width - m.left() - m.right());
    return ceilPixels(linesAt(inner).height()) + m.top() + m.bottom();
}

void StyledLabel::paintEvent(QPaintEvent *)
{
    const QRect area = contentsRect();
    const Lines &lines = linesAt(area.width());
    qreal top = area.top();
    const qreal spare = area.height() - lines.height();
    if (spare > 0) {
        if (alignment() & Qt::AlignVCenter)
            top += spare / 2;
        else if (alignment() & Qt::AlignBottom)
            top += spare;
    }
    QPainter painter(this);
    painter.setPen(textStyle().color);
    lines.layout->draw(&painter, QPointF(area.left(), top));
    if (lines.cutLine)
        lines.cutLine->draw(&painter, QPointF(area.left(), top));
}

void StyledLabel::setMaximumLines(int lines)
{
    if (lines == m_maximumLines)
        return;
    m_maximumLines = qMax(0, lines);
    updateGeometry();
    update();
}

int StyledLabel::lineCountForWidth(int width) const
{
    const QMargins m = contentsMargins();
    return linesAt(qMax(1, width - m.left() - m.right())).count;
}

void StyledLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A new theme (or joining a themed window) may bring another style.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::ParentChange) {
        updateGeometry();
        update();
    }
}

StyledLabel::StyleOf StyledLabel::role(TextStyle KioskTheme::*role)
{
    return [role](const KioskTheme &theme) { return theme.*role; };
}

StyledLabel::StyleOf StyledLabel::role(TextStyle KioskTheme::*role, QColor KioskPalette::*color)
{
    return [role, color](const KioskTheme &theme) { return (theme.*role).withColor(theme.palette.*color); };
}

StyledLabel::StyleOf StyledLabel::fixed(qreal pixelSize, int weight, QColor KioskPalette::*color)
{
    return [pixelSize, weight, color](const KioskTheme &theme) {
        return TextStyle::roboto(pixelSize, weight, theme.palette.*color);
    };
}

StyledLabel::StyleOf StyledLabel::fixed(qreal pixelSize, int weight, const QColor &color)
{
    return [pixelSize, weight, color](const KioskTheme &) { return TextStyle::roboto(pixelSize, weight, color); };
}
