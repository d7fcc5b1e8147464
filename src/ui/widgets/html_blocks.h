#pragma once

#include <QList>
#include <QString>

#include <variant>
#include <vector>

// What an agreement text turns into before anything is measured or painted:
// a column of blocks, each holding runs of uniformly styled text. Kept free of
// fonts and colours so that it can be built and checked without a display;
// HtmlText turns it into pixels with the base style and the accent colour.

// A run of text in one inline style. A line break is a run whose text holds
// "\n" (adjacent runs of the same style are merged, so it may sit inside
// other text).
struct HtmlSpan {
    QString text;
    bool bold = false;      // weight 700 instead of the base style's
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool link = false;      // accent colour, underlined in it

    bool operator==(const HtmlSpan &) const = default;
};
using HtmlRuns = QList<HtmlSpan>;

// Rich text with space above and below, at sizeFactor times the base size.
struct HtmlParagraph {
    HtmlRuns runs;
    qreal top = 0;
    qreal bottom = 12;
    qreal sizeFactor = 1;
};

// Empty vertical space.
struct HtmlGap {
    qreal height = 0;
};

// Rows of a bulleted ("•") or numbered ("1.") list, one per item.
struct HtmlList {
    bool ordered = false;
    bool italic = false; // the markers' style: italic inside a quote
    QList<HtmlRuns> items;
};

struct HtmlBlock;

// A box with the accent bar at its left holding blocks of its own.
struct HtmlQuote {
    std::vector<HtmlBlock> blocks;
};

struct HtmlBlock {
    std::variant<HtmlParagraph, HtmlGap, HtmlList, HtmlQuote> part;
};

// Quotes nested deeper than this put their content into the innermost box
// allowed: each level costs 17 pixels of width, and a bounded depth keeps
// every walk over the blocks (and their destruction) shallow however deep
// the markup nests.
inline constexpr int kHtmlMaxQuoteDepth = 16;
// Elements nested deeper than this are taken out before parsing (their text
// stays): the parser slows down with every level, far beyond any real text.
inline constexpr int kHtmlMaxNesting = 128;

// The blocks of an agreement text. A text without any "<" is one paragraph
// holding it unchanged, without space around it; anything else is parsed as
// an HTML fragment of a body. baseSize is the base style's pixel size (the
// empty paragraph gap depends on it); 17 when it is not positive.
//
// Any input is accepted: unclosed or unknown tags, bad entities and deep
// nesting give some blocks, never a crash. Nothing in the text is run.
std::vector<HtmlBlock> htmlBlocks(const QString &html, qreal baseSize);
