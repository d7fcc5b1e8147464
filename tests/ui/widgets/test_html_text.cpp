/*
 * Tests the HTML parser htmlBlocks and the HtmlText widget that lays out and paints its blocks.
 * Parser tests turn the block tree into a compact one-line string with dump() and compare it with
 * each data row. Stress tests feed deep, unclosed, megabyte-sized and random markup, then check
 * that the text survives and that quote nesting stays within kHtmlMaxQuoteDepth. Rendering tests
 * paint the widget onto a white image and measure it: inkBands finds the bands of rows with dark
 * pixels, and exact matches on the accent colour are counted. The helpers in the anonymous
 * namespace are pure functions over block vectors and images, shared by every slot.
 */
#include "ui/widgets/html_blocks.h"
#include "ui/widgets/html_text.h"
#include "test_main.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// The blocks written out compactly, so that a table row can say what a text
// turns into:
//   p"…"          a paragraph (12 under, no top, base size)
//   p+4*1.15"…"   with a top margin and a size factor; p/0"…" with no space under
//   {bi:…}        a run with flags: b bold, i italic, u underline, s struck, a link
//   \n            a line break inside a run
//   ul[x; y]      list rows (ol: numbered; ul/i: italic markers)
//   gap(8)        empty space
//   quote[…]      a quote box with its blocks
QString runsText(const HtmlRuns &runs)
{
    QString out;
    // Each run is written as its bare text, or as {flags:text} when any flag is set. Flags always
    // come in the order b, i, u, s, a, so bold holding italic reads {bi:…} whichever tag opened
    // first.
    for (const HtmlSpan &r : runs) {
        QString flags;
        if (r.bold)
            flags += QLatin1Char('b');
        if (r.italic)
            flags += QLatin1Char('i');
        if (r.underline)
            flags += QLatin1Char('u');
        if (r.strike)
            flags += QLatin1Char('s');
        if (r.link)
            flags += QLatin1Char('a');
        QString text = r.text;
        // A line break becomes the two characters backslash and n, so the dump stays on one line
        // and matches rows written with \\n.
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        // Runs are joined with no separator: a plain "see " followed by a link run "terms" dumps
        // as see {a:terms}.
        out += flags.isEmpty() ? text : QLatin1Char('{') + flags + QLatin1Char(':') + text + QLatin1Char('}');
    }
    return out;
}

QString dump(const std::vector<HtmlBlock> &blocks)
{
    QStringList parts;
    for (const HtmlBlock &block : blocks) {
        // Default values are left out of the head (top 0, factor 1, bottom 12). So p+8*1.35 is a
        // large heading with the usual 12 under it, and p/0 is a paragraph with no space under it.
        if (const auto *p = std::get_if<HtmlParagraph>(&block.part)) {
            QString head = QStringLiteral("p");
            if (p->top != 0)
                head += QLatin1Char('+') + QString::number(p->top);
            // QString::number writes the shortest form, so factors of 1.35 and 1.15 print exactly
            // as the heading rows expect.
            if (p->sizeFactor != 1)
                head += QLatin1Char('*') + QString::number(p->sizeFactor);
            if (p->bottom != 12)
                head += QLatin1Char('/') + QString::number(p->bottom);
            parts << head + QLatin1Char('"') + runsText(p->runs) + QLatin1Char('"');
        } else if (const auto *gap = std::get_if<HtmlGap>(&block.part)) {
            // A qreal height prints as 10.2 for 0.6 × 17, which is the gap the empty-paragraph
            // rows expect at base size 17.
            parts << QStringLiteral("gap(%1)").arg(gap->height);
        } else if (const auto *list = std::get_if<HtmlList>(&block.part)) {
            QStringList items;
            for (const HtmlRuns &item : list->items)
                items << runsText(item);
            // Item texts are joined with "; ", and an empty list still prints ul[] so that its row
            // can be told apart from no list at all.
            parts << (list->ordered ? QStringLiteral("ol") : QStringLiteral("ul"))
                         + (list->italic ? QStringLiteral("/i") : QString()) + QLatin1Char('[')
                         + items.join(QLatin1String("; ")) + QLatin1Char(']');
        } else if (const auto *quote = std::get_if<HtmlQuote>(&block.part)) {
            // Recurses once per quote level, so nested quotes dump as quote[quote[…]].
            parts << QStringLiteral("quote[") + dump(quote->blocks) + QLatin1Char(']');
        }
    }
    return parts.join(QLatin1Char(' '));
}

// Follows only the first quote found at each level, and loops instead of recursing, so measuring a
// deep tree takes no stack per level. For quote[quote[p]] it returns 2. A second quote beside the
// first is never looked at.
int quoteDepth(const std::vector<HtmlBlock> &blocks)
{
    const std::vector<HtmlBlock> *level = &blocks;
    int depth = 0;
    for (;;) {
        const HtmlQuote *inner = nullptr;
        for (const HtmlBlock &b : *level) {
            // The assignment inside the condition leaves inner null when no block at this level is
            // a quote, and that ends the walk.
            if ((inner = std::get_if<HtmlQuote>(&b.part)))
                break;
        }
        if (!inner)
            return depth;
        ++depth;
        level = &inner->blocks;
    }
}

// Concatenates the text of every paragraph run and list item in document order, descending into
// quotes; gaps add nothing. Flags are ignored, so callers can check that text survived whatever
// happened to its formatting.
QString allText(const std::vector<HtmlBlock> &blocks)
{
    QString out;
    for (const HtmlBlock &block : blocks) {
        if (const auto *p = std::get_if<HtmlParagraph>(&block.part)) {
            for (const HtmlSpan &r : p->runs)
                out += r.text;
        } else if (const auto *list = std::get_if<HtmlList>(&block.part)) {
            for (const HtmlRuns &item : list->items)
                for (const HtmlSpan &r : item)
                    out += r.text;
        } else if (const auto *quote = std::get_if<HtmlQuote>(&block.part)) {
            out += allText(quote->blocks);
        }
    }
    return out;
}

// Red 28 and blue 31 differ by 3, so isInk accepts this colour. The accent below has red 0 and
// blue 204, so isInk rejects it and the accent counts see only accent pixels.
const QColor kInk(0x1C, 0x1B, 0x1F);
const QColor kAccent(0x00, 0x66, 0xCC);

TextStyle agreementStyle()
{
    TextStyle style = TextStyle::roboto(17, 400, kInk);
    style.lineHeight = 1.5;
    return style;
}

QImage render(HtmlText &text, int width)
{
    // The widget is sized to the height it asks for at this width before painting, so the image
    // holds the whole text and none of it is clipped.
    text.resize(width, text.heightForWidth(width));
    QImage image(text.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Without the window background: the text on white, as on a dialog.
    text.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Dark and grey: the text colour, not the (blue) accent.
bool isInk(QRgb pixel)
{
    // Needs both darkness (gray below 160) and red close to blue (within 40), so dark bluish
    // accent pixels are not counted as ink.
    return qGray(pixel) < 160 && qAbs(qRed(pixel) - qBlue(pixel)) < 40;
}

// Rows of the image holding dark pixels, as [first, last] bands with the
// width between their leftmost and rightmost dark pixel.
struct Band {
    // All four bounds are inclusive pixel coordinates.
    int top, bottom, left, right;
};

QList<Band> inkBands(const QImage &image)
{
    QList<Band> bands;
    // True while the previous row had ink. A row with none closes the band: rows 3–20 inked, 21–30
    // blank and 31–50 inked give two bands, {3,20} and {31,50}.
    bool open = false;
    for (int y = 0; y < image.height(); ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (isInk(image.pixel(x, y))) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        if (left < 0) {
            open = false;
            continue;
        }
        // A new band starts with this row's extent. The lines below then widen it, so left and
        // right end as the minimum and maximum over all its rows.
        if (!open)
            bands.append(Band{y, y, left, right});
        Band &b = bands.last();
        b.bottom = y;
        b.left = qMin(b.left, left);
        b.right = qMax(b.right, right);
        open = true;
    }
    return bands;
}

// Characters in bold, italic, underlined or struck-through runs.
int styledRuns(const HtmlRuns &runs)
{
    // Counts trimmed characters, and link-only runs count nothing. For 300 items of <b>rule</b>
    // plus <b>last</b>, the total is 300 × 4 + 4 = 1204.
    int count = 0;
    for (const HtmlSpan &r : runs)
        if (r.bold || r.italic || r.underline || r.strike)
            count += int(r.text.trimmed().size());
    return count;
}

int styledRuns(const std::vector<HtmlBlock> &blocks)
{
    // Walks every block kind that holds runs and descends into quotes. A definition list of 300 ×
    // (term 4 + meaning 7) plus "after" 5 gives 3305.
    int count = 0;
    for (const HtmlBlock &block : blocks) {
        if (const auto *p = std::get_if<HtmlParagraph>(&block.part)) {
            count += styledRuns(p->runs);
        } else if (const auto *list = std::get_if<HtmlList>(&block.part)) {
            for (const HtmlRuns &item : list->items)
                count += styledRuns(item);
        } else if (const auto *quote = std::get_if<HtmlQuote>(&block.part)) {
            count += styledRuns(quote->blocks);
        }
    }
    return count;
}

// Repeats the opening markup and never closes it: nested("<b>", 3, "end") gives <b><b><b>end, so
// the parser must end every open element at the end of input.
QString nested(const QString &open, int depth, const QString &inner)
{
    return open.repeated(depth) + inner;
}

} // namespace

class TestHtmlText : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs input markup with its dump() string when parsed at base size 17.
    void blocks_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no tag: shown unchanged, spaces and line breaks kept")
            << QStringLiteral("One  rule\n   two  &amp;") << QStringLiteral("p/0\"One  rule\\n   two  &amp;\"");
        QTest::newRow("whitespace runs, line breaks and no-break spaces become one space")
            << QStringLiteral("<p>a   b\n c\t\u00A0&nbsp; d</p>") << QStringLiteral("p\"a b c d\"");
        QTest::newRow("leading and trailing single spaces stay")
            << QStringLiteral("<p>\n  a  </p>") << QStringLiteral("p\" a \"");
        QTest::newRow("br is a line break") << QStringLiteral("<p>a<br>b<br/></p>") << QStringLiteral("p\"a\\nb\\n\"");
        // The list is followed by gap(8), and the loose top-level text on either side becomes a
        // paragraph of its own.
        QTest::newRow("text, list, text at top level")
            << QStringLiteral("Intro<ul><li>one</li></ul>tail")
            << QStringLiteral("p\"Intro\" ul[one] gap(8) p\"tail\"");
        QTest::newRow("whitespace and lone breaks between blocks make nothing")
            << QStringLiteral("<p>a</p> <p>b</p>\n<br> <br><p>c</p>") << QStringLiteral("p\"a\" p\"b\" p\"c\"");
        QTest::newRow("empty p: a gap of 0.6 of the size")
            << QStringLiteral("<p></p>") << QStringLiteral("gap(10.2)");
        QTest::newRow("p of spaces and a break: a gap")
            << QStringLiteral("<p>   <br> </p><div>&nbsp;</div>") << QStringLiteral("gap(10.2) gap(10.2)");
        QTest::newRow("ol numbers only li; other children are not shown")
            << QStringLiteral("<ol>lost<li>a</li><b>lost</b><li>b</li></ol>") << QStringLiteral("ol[a; b] gap(8)");
        QTest::newRow("nested list runs on inside its item")
            << QStringLiteral("<ul><li>a<ul><li>b</li></ul></li></ul>") << QStringLiteral("ul[ab] gap(8)");
        QTest::newRow("empty list still leaves its gap") << QStringLiteral("<ul></ul>") << QStringLiteral("ul[] gap(8)");
        QTest::newRow("bold holding italic: bold italic")
            << QStringLiteral("<b>bold <i>both</i></b>") << QStringLiteral("p\"{b:bold }{bi:both}\"");
        QTest::newRow("strong, em, u, s") << QStringLiteral("<strong>w</strong><em>e</em><u>u</u><s>s</s>")
                                          << QStringLiteral("p\"{b:w}{i:e}{u:u}{s:s}\"");
        QTest::newRow("link: accent and underline, target ignored")
            << QStringLiteral("<p>see <a href=\"https://example.com\">terms</a></p>")
            << QStringLiteral("p\"see {a:terms}\"");
        QTest::newRow("other tags run on inline in the current style")
            << QStringLiteral("<span>x</span> <table><tr><td><b>y</b></td></tr></table>")
            << QStringLiteral("p\"x {b:y}\"");
        QTest::newRow("block tags inside a p or div run on inline")
            << QStringLiteral("<div>a<div>b</div><blockquote>c</blockquote></div>") << QStringLiteral("p\"abc\"");
        QTest::newRow("headings: large ones 1.35 top 8, small ones 1.15 top 4, bold")
            << QStringLiteral("<h1>A</h1><h2>B</h2><h3>C</h3><h4>D</h4>")
            << QStringLiteral("p+8*1.35\"{b:A}\" p+8*1.35\"{b:B}\" p+4*1.15\"{b:C}\" p+4*1.15\"{b:D}\"");
        QTest::newRow("inline styles add to a heading's bold")
            << QStringLiteral("<h2>Rules <i>now</i></h2>") << QStringLiteral("p+8*1.35\"{b:Rules }{bi:now}\"");
        QTest::newRow("an empty heading is still a paragraph")
            << QStringLiteral("<h3></h3>") << QStringLiteral("p+4*1.15\"\"");
        QTest::newRow("quote: italic block list of its own")
            << QStringLiteral("<blockquote>q<p>r</p><ul><li>s</li></ul></blockquote>after")
            << QStringLiteral("quote[p\"{i:q}\" p\"{i:r}\" ul/i[{i:s}] gap(8)] p\"after\"");
        QTest::newRow("nested quotes") << QStringLiteral("<blockquote><blockquote>x</blockquote></blockquote>")
                                       << QStringLiteral("quote[quote[p\"{i:x}\"]]");
        QTest::newRow("comments give nothing") << QStringLiteral("<p>a<!-- no -->b</p>") << QStringLiteral("p\"ab\"");
        QTest::newRow("script and style show as text, never run")
            << QStringLiteral("<script>alert(1)</script><style>p{}</style>x") << QStringLiteral("p\"alert(1)p{}x\"");
        QTest::newRow("unclosed tags close as HTML closes them")
            << QStringLiteral("<p>a<b>b<p>c") << QStringLiteral("p\"a{b:b}\" p\"{b:c}\"");
        // The stray </p> still yields a gap, since HTML parsing turns a lone </p> into an empty
        // paragraph. The stray </li> and </b> vanish.
        QTest::newRow("stray end tags are dropped") << QStringLiteral("</p></li>a</b>") << QStringLiteral("gap(10.2) p\"a\"");
        // &#x110000; lies beyond Unicode and &#0; is NUL, so both become U+FFFD. The unknown
        // &bogus; stays as written, and &amp without its semicolon still decodes, as HTML decoding
        // does.
        QTest::newRow("entities decoded, malformed ones left or replaced")
            << QStringLiteral("<p>&amp; &lt;b&gt; &bogus; &#x110000; &#0; &amp</p>")
            << QStringLiteral("p\"& <b> &bogus; \uFFFD \uFFFD &\"");
        QTest::newRow("a lone < is text") << QStringLiteral("1 < 2") << QStringLiteral("p\"1 < 2\"");
    }

    void blocks()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        // Base size 17 is what makes the 10.2 gaps in the rows come out.
        QCOMPARE(dump(htmlBlocks(html, 17)), expected);
    }

    void emptyGapFollowsBaseSize_data()
    {
        QTest::addColumn<qreal>("size");
        QTest::addColumn<qreal>("gap");
        QTest::newRow("17") << 17.0 << 10.2;
        QTest::newRow("20") << 20.0 << 12.0;
        // A size of 0 falls back to 17, so its gap equals the 17 row's.
        QTest::newRow("no size: 17") << 0.0 << 10.2;
    }

    void emptyGapFollowsBaseSize()
    {
        QFETCH(qreal, size);
        QFETCH(qreal, gap);
        // A paragraph holding only a space is empty, and must give exactly one gap block.
        const auto blocks = htmlBlocks(QStringLiteral("<p> </p>"), size);
        QCOMPARE(blocks.size(), std::size_t(1));
        // std::get throws if that block is not a gap, rather than reading the wrong alternative.
        QCOMPARE(std::get<HtmlGap>(blocks[0].part).height, gap);
    }

    // Runs on a 1 MiB stack (see html_text.cmake): neither the parser's tree
    // nor our walks over it may take stack per nesting level.
    void deepNestingNeitherCrashesNorLosesText_data()
    {
        // Each row repeats its opening markup depth times with no closing tags. The last row is
        // 100,000 × 20 characters, two million characters of quotes and paragraphs.
        QTest::addColumn<QString>("open");
        QTest::addColumn<int>("depth");
        QTest::newRow("10,000 divs") << QStringLiteral("<div>") << 10000;
        QTest::newRow("10,000 bold") << QStringLiteral("<b>") << 10000;
        QTest::newRow("100,000 spans") << QStringLiteral("<span>") << 100000;
        QTest::newRow("10,000 list items") << QStringLiteral("<ul><li>") << 10000;
        QTest::newRow("10,000 quotes") << QStringLiteral("<blockquote>") << 10000;
        QTest::newRow("100,000 quotes with paragraphs") << QStringLiteral("<blockquote><p>x</p>") << 100000;
        QTest::newRow("100,000 divs") << QStringLiteral("<div>") << 100000;
    }

    void deepNestingNeitherCrashesNorLosesText()
    {
        QFETCH(QString, open);
        QFETCH(int, depth);
        const QString html = nested(open, depth, QStringLiteral("end"));
        const auto blocks = htmlBlocks(html, 17);
        // The innermost text comes last in the document, so an ending of "end" shows that no level
        // swallowed it.
        QVERIFY(allText(blocks).endsWith(QLatin1String("end")));
        // Even after 10,000 or 100,000 opened quotes, the tree holds no more levels than the cap.
        QVERIFY(quoteDepth(blocks) <= kHtmlMaxQuoteDepth);

        // Laid out whole; painted as far as a screen shows of it.
        HtmlText text(html, agreementStyle(), kAccent);
        // Layout runs over the whole block list; the image below is only 600 tall, so painting
        // covers just its top.
        text.resize(400, text.heightForWidth(400));
        QImage image(400, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        text.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // Ink in at least one band shows that something was painted after the deep layout.
        QVERIFY(!inkBands(image).isEmpty());
    }

    // Levels beyond the nesting limit lose their tags, never their text.
    void textBeyondTheNestingLimitStays_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("closed") << true;
        QTest::newRow("never closed") << false;
    }

    void textBeyondTheNestingLimitStays()
    {
        QFETCH(bool, closed);
        QString html;
        // A thousand opened <i> elements, each followed by one x, so a single lost level would
        // show as a missing x.
        for (int i = 0; i < 1000; ++i)
            html += QStringLiteral("<i>x");
        if (closed)
            html += QStringLiteral("</i>").repeated(1000);
        html += QStringLiteral("<p>after</p>");
        const QString text = allText(htmlBlocks(html, 17));
        // "after" has no x in it, so the count measures only the nested text.
        QCOMPARE(text.count(QLatin1Char('x')), 1000);
        QVERIFY(text.contains(QLatin1String("after")));
    }

    // Items and paragraphs left without their end tags close one another,
    // as HTML closes them: they never count as nesting, so a long text
    // written that way keeps its formatting to the end.
    void unclosedItemsAreNotNesting_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("styled"); // characters in bold, italic, underlined or struck through
        QTest::addColumn<QString>("last");  // the last block as dump() writes it
        QTest::newRow("300 list items")
            << QStringLiteral("<ul>") + QStringLiteral("<li><b>rule</b>").repeated(300) + QStringLiteral("<li><b>last</b></ul>")
            << 1204 << QStringLiteral("gap(8)");
        QTest::newRow("300 paragraphs")
            << QStringLiteral("<p><i>rule</i>").repeated(300) + QStringLiteral("<p><i>last</i>") << 1204
            << QStringLiteral("p\"{i:last}\"");
        QTest::newRow("300 numbered items holding paragraphs")
            << QStringLiteral("<ol>") + QStringLiteral("<li><p><u>rule</u>").repeated(300)
                   + QStringLiteral("<li><p><u>last</u></ol><p><b>after</b>")
            << 1209 << QStringLiteral("p\"{b:after}\"");
        QTest::newRow("300 terms and definitions")
            << QStringLiteral("<dl>") + QStringLiteral("<dt><b>term</b><dd><i>meaning</i>").repeated(300)
                   + QStringLiteral("</dl><p><s>after</s>")
            << 3305 << QStringLiteral("p\"{s:after}\"");
        QTest::newRow("items of a list inside an item")
            << QStringLiteral("<ul><li>a<ul>") + QStringLiteral("<li><s>b</s>").repeated(200)
                   + QStringLiteral("</ul><li><b>last</b></ul>")
            << 204 << QStringLiteral("gap(8)");
    }

    void unclosedItemsAreNotNesting()
    {
        QFETCH(QString, html);
        QFETCH(int, styled);
        QFETCH(QString, last);
        const auto blocks = htmlBlocks(html, 17);
        // The styled count and the last block together show that formatting reached the end: a run
        // treated as nesting would have been flattened once it passed the limit.
        QCOMPARE(styledRuns(blocks), styled);
        // The braces build a one-element vector holding a copy of the last block, so dump prints
        // it alone.
        QCOMPARE(dump({blocks.back()}), last);
    }

    void deepQuotesStopNestingAtTheCap()
    {
        // A hundred quotes, far past the cap, must land exactly on it: the nesting is clipped
        // rather than stopped early.
        const auto blocks = htmlBlocks(nested(QStringLiteral("<blockquote>"), 100, QStringLiteral("x")), 17);
        QCOMPARE(quoteDepth(blocks), kHtmlMaxQuoteDepth);
    }

    void megabyteBodyIsShownWhole()
    {
        QString body;
        // Each sentence holds one "must". Paragraphs of 20 sentences are added until the body
        // reaches 1024 × 1024 UTF-16 units.
        const QString sentence = QStringLiteral("Members <b>must</b> sign in &amp; out. ");
        while (body.size() < 1024 * 1024)
            body += QStringLiteral("<p>") + sentence.repeated(20) + QStringLiteral("</p>");
        const auto blocks = htmlBlocks(body, 17);
        const QString text = allText(blocks);
        // Equal counts of "must" in the source and in the decoded text show that no paragraph was
        // dropped. Decoding &amp; leaves every "must" untouched.
        QCOMPARE(text.count(QLatin1String("must")), body.count(QLatin1String("must")));

        HtmlText widget(body, agreementStyle(), kAccent);
        // Lays out every block of the megabyte at width 900, in one call.
        const int height = widget.heightForWidth(900);
        // Every paragraph takes at least a line of 25.5 and 12 under it.
        QVERIFY(height > int(blocks.size()) * 37);
    }

    // Random soup of tags, entities and text: whatever Control sends, the
    // kiosk shows something and goes on.
    void tagSoupNeverCrashes()
    {
        // The fragments include openers for comments, CDATA, raw-text and foreign-content
        // elements, a reference to a lone surrogate, and a NUL character, mixed with plain words
        // and spaces.
        const QStringList pieces = {
            QStringLiteral("<p>"), QStringLiteral("</p>"), QStringLiteral("<ul>"), QStringLiteral("</ul>"),
            QStringLiteral("<ol>"), QStringLiteral("<li>"), QStringLiteral("</li>"), QStringLiteral("<blockquote>"),
            QStringLiteral("</blockquote>"), QStringLiteral("<b>"), QStringLiteral("</i>"), QStringLiteral("<a href='"),
            QStringLiteral("<br>"), QStringLiteral("<h1>"), QStringLiteral("</h2>"), QStringLiteral("<table><td>"),
            QStringLiteral("<svg><a>"), QStringLiteral("<math><mi>"), QStringLiteral("<template>"),
            QStringLiteral("<script>"), QStringLiteral("<!--"), QStringLiteral("-->"), QStringLiteral("<![CDATA["),
            QStringLiteral("&"), QStringLiteral("&#"), QStringLiteral("&#xD800;"), QStringLiteral(";"),
            QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("\""), QStringLiteral(" "),
            QStringLiteral("\n"), QStringLiteral("word"), QStringLiteral("\u00A0"), QString(QChar(0)),
            QStringLiteral("<select><option>"), QStringLiteral("<frameset>"), QStringLiteral("<plaintext>"),
        };
        // A fixed seed gives every run the same 300 documents, so a failure comes back each time.
        QRandomGenerator random(20240611);
        for (int round = 0; round < 300; ++round) {
            QString html;
            // bounded(1, 200) excludes its upper end, so each document has 1 to 199 pieces.
            const int count = int(random.bounded(1, 200));
            for (int i = 0; i < count; ++i)
                html += pieces[int(random.bounded(qsizetype(pieces.size())))];
            HtmlText text(html, agreementStyle(), kAccent);
            // Only asks that parsing and layout finish with a non-negative height; nothing about
            // the content is checked.
            QVERIFY(text.heightForWidth(300) >= 0);
        }
    }

    void headingDrawsLargerAndBolderThanBody()
    {
        // The same word in both blocks, so that width and ink compare like with like.
        HtmlText text(QStringLiteral("<h1>Agreement</h1><p>Agreement</p>"), agreementStyle(), kAccent);
        const QImage image = render(text, 600);
        const QList<Band> bands = inkBands(image);
        // Exactly two bands: the heading and the paragraph are painted on separate runs of rows
        // with blank rows between.
        QCOMPARE(bands.size(), 2);
        // Counts ink pixels inside a band's bounding rectangle.
        auto inkIn = [&](const Band &b) {
            int n = 0;
            for (int y = b.top; y <= b.bottom; ++y)
                for (int x = b.left; x <= b.right; ++x)
                    n += isInk(image.pixel(x, y));
            return n;
        };
        const Band heading = bands[0], body = bands[1];
        // The same word at 1.35 times the size: 1.35 times as wide and tall.
        QVERIFY(heading.right - heading.left > (body.right - body.left) * 1.3);
        QVERIFY(heading.bottom - heading.top > body.bottom - body.top);
        // Its strokes are bolder too: scaling alone gives 1.35² ≈ 1.8 times
        // the ink.
        const int headingInk = inkIn(heading), bodyInk = inkIn(body);
        // The threshold of 2.2 sits above the 1.8 that scaling alone gives, so passing needs
        // heavier strokes as well.
        QVERIFY2(headingInk > bodyInk * 2.2, qPrintable(QStringLiteral("%1 vs %2").arg(headingInk).arg(bodyInk)));
    }

    void quoteBarAndLinkUseTheAccent()
    {
        HtmlText text(QStringLiteral("<p>Plain text above.</p><blockquote><p>Quoted rule one.</p>"
                                     "<p>Quoted rule two.</p></blockquote><p>Read <a href='x'>the terms</a></p>"),
                      agreementStyle(), kAccent);
        const QImage image = render(text, 600);

        // The bar: columns 0..2 in the accent colour over the quote's lines,
        // and nowhere beside the text above it.
        int barRows = 0, firstBarRow = -1;
        for (int y = 0; y < image.height(); ++y) {
            // Column 1 lies inside the bar. Only an exact match with the accent counts, so blended
            // edge pixels are not taken for the bar.
            if (image.pixelColor(1, y) == kAccent) {
                ++barRows;
                if (firstBarRow < 0)
                    firstBarRow = y;
            }
        }
        const QList<Band> bands = inkBands(image);
        // At least three bands: the plain line above, the quoted lines and the line with the link.
        QVERIFY(bands.size() >= 3);
        QVERIFY2(barRows >= 2 * 25, qPrintable(QString::number(barRows))); // two lines of 25.5
        // The bar must start below the last inked row of the plain line, so it never runs beside
        // that line.
        QVERIFY(firstBarRow > bands[0].bottom);
        QCOMPARE(image.pixelColor(3, firstBarRow + 5), QColor(Qt::white)); // 3 wide
        // The quoted text starts 17 in: the bar and 14 of space.
        QVERIFY(bands[1].left >= 17);

        // The link is drawn in the accent (its glyphs and underline), the
        // plain text above it is not.
        auto accentPixels = [&](int top, int bottom) {
            // Columns below 10 are skipped so that the quote bar is not counted as link colour.
            int n = 0;
            for (int y = top; y <= bottom; ++y)
                for (int x = 10; x < image.width(); ++x)
                    n += image.pixelColor(x, y) == kAccent;
            return n;
        };
        // The plain line above has no accent at all.
        QCOMPARE(accentPixels(bands[0].top, bands[0].bottom), 0);
        // The link line is the last one, so the bottom 40 rows must hold more than 20 accent
        // pixels.
        QVERIFY(accentPixels(image.height() - 40, image.height() - 1) > 20);
    }

    void plainTextKeepsItsLines()
    {
        // With no tags the text stays as written, and its \n becomes a line break inside one
        // paragraph, as in the no-tag row.
        HtmlText text(QStringLiteral("First line\nSecond line"), agreementStyle(), kAccent);
        const QList<Band> bands = inkBands(render(text, 600));
        QCOMPARE(bands.size(), 2);
        // The base style's line height of 1.5 × 17 between the lines.
        QVERIFY(qAbs((bands[1].top - bands[0].top) - 25.5) <= 1);
    }

    void listRowsIndentTheirText()
    {
        HtmlText text(QStringLiteral("<ol><li>One</li><li>Two</li></ol>"), agreementStyle(), kAccent);
        const QList<Band> bands = inkBands(render(text, 600));
        QCOMPARE(bands.size(), 2);
        // Marker from 8 in; the item's text after a cell of 1.8 × 17.
        QVERIFY(bands[0].left >= 8 && bands[0].left < 8 + 6);
        // Renders again only to scan pixels. render resizes the widget to the same size, so the
        // bands found above still apply.
        QImage image = render(text, 600);
        int textLeft = -1;
        // Starting at x 26 skips the marker drawn from 8. The first column with ink inside the
        // first row's band is the left edge of the item's text.
        for (int x = 26; x < image.width() && textLeft < 0; ++x)
            for (int y = bands[0].top; y <= bands[0].bottom; ++y)
                if (isInk(image.pixel(x, y)))
                    textLeft = x;
        // 8 + 1.8 × 17 = 38.6, and the range 37 to 42 leaves room for the first glyph's side
        // bearing.
        QVERIFY2(textLeft >= 37 && textLeft <= 42, qPrintable(QString::number(textLeft)));
        // Rows of 25.5 with 6 under each.
        QVERIFY(qAbs((bands[1].top - bands[0].top) - 31.5) <= 1);
    }

    void heightFollowsWidth()
    {
        // Two hundred words in one paragraph, enough to wrap into several lines at both widths.
        const QString html = QStringLiteral("<p>") + QStringLiteral("word ").repeated(200) + QStringLiteral("</p>");
        HtmlText text(html, agreementStyle(), kAccent);
        const int narrow = text.heightForWidth(300);
        const int wide = text.heightForWidth(900);
        // The narrower width wraps the same words into more lines, so its height is greater.
        QVERIFY(narrow > wide);
        // Asking again after another width gives the same answer.
        QCOMPARE(text.heightForWidth(300), narrow);
        // Whole lines of 25.5 and 12 under the paragraph.
        const double lines = (wide - 12) / 25.5;
        // An odd number of lines gives a half pixel. Three lines make 88.5, and 88 or 89 gives
        // 2.98 or 3.02 lines, within the 0.05 tolerance.
        QVERIFY2(qAbs(lines - qRound(lines)) < 0.05, qPrintable(QString::number(wide)));
    }
};

KIOSK_TEST_MAIN(TestHtmlText)
#include "test_html_text.moc"
