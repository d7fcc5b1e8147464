#include "ui/widgets/html_text.h"

#include "ui/access/accessible_marks.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

// Where list rows and quote boxes put their parts, in logical pixels or (the
// marker cell) in units of the base size.
constexpr qreal kListIndent = 8;
constexpr qreal kListRowGap = 6;
constexpr qreal kMarkerCell = 1.8;
constexpr qreal kQuoteBar = 3;
constexpr qreal kQuoteBarGap = 14;
constexpr qreal kQuoteBottom = 12;

// The width sizeHint() offers, in units of the base size: a comfortable
// reading measure when nothing gives a width.
constexpr qreal kPreferredMeasure = 36;

// Heights remembered for widths asked about; a layout that keeps asking for
// new widths (a window being dragged) does not grow the memo without end.
constexpr int kRememberedHeights = 64;

} // namespace

struct HtmlText::Placed {
    std::size_t text;
    QPointF origin;
    qreal height;
};

namespace {

// The blocks' texts, a paragraph or list item a line, quotes in place.
QStringList plainText(const std::vector<HtmlBlock> &blocks)
{
    QStringList lines;
    const auto runsText = [](const HtmlRuns &runs) {
        QString line;
        for (const HtmlSpan &span : runs)
            line += span.text;
        return line.simplified();
    };
    for (const HtmlBlock &block : blocks) {
        if (const auto *paragraph = std::get_if<HtmlParagraph>(&block.part))
            lines << runsText(paragraph->runs);
        else if (const auto *list = std::get_if<HtmlList>(&block.part))
            for (const HtmlRuns &item : list->items)
                lines << runsText(item);
        else if (const auto *quote = std::get_if<HtmlQuote>(&block.part))
            lines << plainText(quote->blocks);
    }
    lines.removeAll(QString());
    return lines;
}

} // namespace

HtmlText::HtmlText(const QString &html, const TextStyle &style, const QColor &accent, QWidget *parent)
    : QWidget(parent), m_style(style), m_accent(accent)
{
    m_blocks = htmlBlocks(html, baseSize());
    // Drawn, not made of labels: a screen reader reads the text from here.
    setAccessibleName(plainText(m_blocks).join(u'\n'));
    KioskAccessibility::setRole(this, QAccessible::StaticText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

HtmlText::~HtmlText() = default;

qreal HtmlText::baseSize() const
{
    return m_style.pixelSize > 0 ? m_style.pixelSize : 17;
}

qreal HtmlText::lineHeight(qreal sizeFactor) const
{
    // A factor of the size each paragraph is set in; none: the font's own.
    return m_style.lineHeight ? *m_style.lineHeight * baseSize() * sizeFactor : 0;
}

void HtmlText::createTexts() const
{
    const qreal base = baseSize();
    const TextStyle baseStyle = m_style.pixelSize > 0 ? m_style : m_style.withSize(base);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    auto addText = [&](const HtmlRuns &runs, qreal sizeFactor, bool wrap) {
        const QFont font = baseStyle.withSize(base * sizeFactor).font();
        QString text;
        QList<QTextLayout::FormatRange> formats;
        for (const HtmlSpan &run : runs) {
            QString piece = run.text;
            piece.replace(QLatin1Char('\n'), QChar::LineSeparator);
            QFont f = font;
            if (run.bold)
                f.setWeight(QFont::Bold);
            f.setItalic(run.italic);
            QTextCharFormat format;
            format.setFont(f);
            format.setFontUnderline(run.underline || run.link);
            format.setFontStrikeOut(run.strike);
            if (run.link) {
                format.setForeground(m_accent);
                format.setUnderlineColor(m_accent);
            }
            formats.append(QTextLayout::FormatRange{int(text.size()), int(piece.size()), format});
            text += piece;
        }
        auto layout = std::make_unique<QTextLayout>(text, font);
        QTextOption own = option;
        if (!wrap)
            own.setWrapMode(QTextOption::NoWrap);
        layout->setTextOption(own);
        layout->setFormats(formats);
        layout->setCacheEnabled(true);
        m_texts.push_back(std::move(layout));
    };

    // Depth-first in the order layBlocks visits them; quotes nest at most
    // kHtmlMaxQuoteDepth deep, so a worklist of iterators stays short.
    struct Level {
        const std::vector<HtmlBlock> *blocks;
        std::size_t next;
    };
    std::vector<Level> stack{{&m_blocks, 0}};
    while (!stack.empty()) {
        Level &level = stack.back();
        if (level.next >= level.blocks->size()) {
            stack.pop_back();
            continue;
        }
        const HtmlBlock &block = (*level.blocks)[level.next++];
        if (const auto *p = std::get_if<HtmlParagraph>(&block.part)) {
            addText(p->runs, p->sizeFactor, true);
        } else if (const auto *list = std::get_if<HtmlList>(&block.part)) {
            for (qsizetype i = 0; i < list->items.size(); ++i) {
                const QString marker = list->ordered ? QString::number(i + 1) + QLatin1Char('.') : QStringLiteral("•");
                addText({HtmlSpan{marker, false, list->italic}}, 1, false);
                addText(list->items[i], 1, true);
            }
        } else if (const auto *quote = std::get_if<HtmlQuote>(&block.part)) {
            stack.push_back({&quote->blocks, 0});
        }
    }
}

qreal HtmlText::layText(std::size_t index, qreal x, qreal width, qreal y, qreal lineHeight) const
{
    QTextLayout &text = *m_texts[index];
    qreal height = 0;
    text.beginLayout();
    for (;;) {
        QTextLine line = text.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(qMax<qreal>(width, 1));
        if (lineHeight > 0) {
            // The extra room of a tall line height is shared above and below
            // the glyphs, as a text style's height places them.
            line.setPosition(QPointF(0, height + (lineHeight - line.ascent() - line.descent()) / 2));
            height += lineHeight;
        } else {
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
    }
    text.endLayout();
    m_placed.push_back(Placed{index, QPointF(x, y), height});
    return height;
}

qreal HtmlText::layBlocks(const std::vector<HtmlBlock> &blocks, qreal x, qreal width, qreal y,
                          std::size_t &next) const
{
    const qreal base = baseSize();
    for (const HtmlBlock &block : blocks) {
        if (const auto *p = std::get_if<HtmlParagraph>(&block.part)) {
            y += p->top;
            y += layText(next++, x, width, y, lineHeight(p->sizeFactor));
            y += p->bottom;
        } else if (const auto *gap = std::get_if<HtmlGap>(&block.part)) {
            y += gap->height;
        } else if (const auto *list = std::get_if<HtmlList>(&block.part)) {
            const qreal cell = kMarkerCell * base;
            const qreal markerX = x + kListIndent;
            const qreal textX = markerX + cell;
            for (qsizetype i = 0; i < list->items.size(); ++i) {
                const qreal marker = layText(next++, markerX, cell, y, lineHeight(1));
                const qreal text = layText(next++, textX, width - kListIndent - cell, y, lineHeight(1));
                y += qMax(marker, text) + kListRowGap;
            }
        } else if (const auto *quote = std::get_if<HtmlQuote>(&block.part)) {
            // Recursion here is bounded by kHtmlMaxQuoteDepth.
            const qreal top = y;
            const qreal inset = kQuoteBar + kQuoteBarGap;
            y = layBlocks(quote->blocks, x + inset, width - inset, y, next);
            m_bars.push_back(QRectF(x, top, kQuoteBar, y - top));
            y += kQuoteBottom;
        }
    }
    return y;
}

qreal HtmlText::layOut(qreal width) const
{
    if (width == m_laidWidth)
        return m_laidHeight;
    if (m_texts.empty())
        createTexts();
    m_placed.clear();
    m_bars.clear();
    std::size_t next = 0;
    m_laidHeight = layBlocks(m_blocks, 0, width, 0, next);
    m_laidWidth = width;
    return m_laidHeight;
}

int HtmlText::heightForWidth(int width) const
{
    if (const auto known = m_heights.constFind(width); known != m_heights.cend())
        return *known;
    const int height = int(std::ceil(layOut(width)));
    if (m_heights.size() >= kRememberedHeights)
        m_heights.clear();
    m_heights.insert(width, height);
    return height;
}

QSize HtmlText::sizeHint() const
{
    const int width = int(std::ceil(kPreferredMeasure * baseSize()));
    return QSize(width, heightForWidth(width));
}

QSize HtmlText::minimumSizeHint() const
{
    // Any width will do: the text wraps, down to a character a line.
    return QSize(0, 0);
}

void HtmlText::paintEvent(QPaintEvent *event)
{
    layOut(width());
    QPainter painter(this);
    for (const QRectF &bar : m_bars)
        painter.fillRect(bar, m_accent);
    painter.setPen(m_style.color);
    const QRectF exposed = event->rect();
    for (const Placed &placed : m_placed) {
        // Long texts sit in a scroll area: paint only what shows.
        if (placed.origin.y() > exposed.bottom() || placed.origin.y() + placed.height < exposed.top())
            continue;
        m_texts[placed.text]->draw(&painter, placed.origin);
    }
}
