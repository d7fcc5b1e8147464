#include "ui/widgets/html_blocks.h"

#include <gumbo.h>

#include <QHash>

#include <cstdlib>
#include <cstddef>

namespace {

// gumbo frees its tree recursively, one C frame per nesting level: a text of
// a hundred thousand nested tags overflows a 1 MiB stack in
// gumbo_destroy_output. Every block gumbo allocates is therefore chained into
// a list of our own and freed from there, and the tree itself is never
// handed back to gumbo.
class GumboMemory {
public:
    GumboMemory() = default;
    GumboMemory(const GumboMemory &) = delete;
    GumboMemory &operator=(const GumboMemory &) = delete;

    ~GumboMemory()
    {
        Header *h = m_head.next;
        while (h != &m_head) {
            Header *next = h->next;
            std::free(h);
            h = next;
        }
    }

    static void *allocate(void *userdata, size_t size)
    {
        auto *self = static_cast<GumboMemory *>(userdata);
        auto *h = static_cast<Header *>(std::malloc(sizeof(Header) + size));
        // gumbo cannot take a failure back, and an exception may not cross
        // its C frames.
        if (!h)
            std::abort();
        h->prev = &self->m_head;
        h->next = self->m_head.next;
        self->m_head.next->prev = h;
        self->m_head.next = h;
        return h + 1;
    }

    static void deallocate(void *, void *ptr)
    {
        if (!ptr)
            return;
        Header *h = static_cast<Header *>(ptr) - 1;
        h->prev->next = h->next;
        h->next->prev = h->prev;
        std::free(h);
    }

private:
    // Sized to keep what follows it aligned like malloc's own blocks.
    struct alignas(std::max_align_t) Header {
        Header *prev;
        Header *next;
    };
    Header m_head{&m_head, &m_head};
};

struct InlineStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool link = false;
};

bool isBlockTag(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_BLOCKQUOTE:
        return true;
    default:
        return false;
    }
}

InlineStyle derived(InlineStyle style, GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_STRONG:
    case GUMBO_TAG_B:
        style.bold = true;
        break;
    case GUMBO_TAG_EM:
    case GUMBO_TAG_I:
        style.italic = true;
        break;
    case GUMBO_TAG_U:
        style.underline = true;
        break;
    case GUMBO_TAG_S:
        style.strike = true;
        break;
    case GUMBO_TAG_A:
        style.link = true;
        break;
    default:
        break;
    }
    return style;
}

bool isElement(const GumboNode *node)
{
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

bool isText(const GumboNode *node)
{
    return node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA;
}

// The same characters as "\s" in the agreement texts' original rules:
// Unicode spaces, line and paragraph separators, the no-break spaces and the
// byte order mark.
bool isHtmlSpace(QChar c)
{
    return c.isSpace() || c == QChar(0xFEFF);
}

QString collapseSpaces(const char *utf8)
{
    const QString in = QString::fromUtf8(utf8);
    QString out;
    out.reserve(in.size());
    bool inSpace = false;
    for (QChar c : in) {
        if (isHtmlSpace(c)) {
            if (!inSpace)
                out += QLatin1Char(' ');
            inSpace = true;
        } else {
            out += c;
            inSpace = false;
        }
    }
    return out;
}

void appendRun(HtmlRuns &runs, const QString &text, const InlineStyle &s)
{
    if (text.isEmpty())
        return;
    if (!runs.isEmpty()) {
        HtmlSpan &last = runs.last();
        if (last.bold == s.bold && last.italic == s.italic && last.underline == s.underline
            && last.strike == s.strike && last.link == s.link) {
            last.text += text;
            return;
        }
    }
    runs.append(HtmlSpan{text, s.bold, s.italic, s.underline, s.strike, s.link});
}

// The inline runs of nodes[0..count). Walks with a stack of its own: inline
// elements may nest as deep as the text likes.
void collectSpans(void *const *nodes, unsigned count, InlineStyle style, HtmlRuns &out)
{
    struct Frame {
        void *const *nodes;
        unsigned count;
        unsigned next;
        InlineStyle style;
    };
    std::vector<Frame> stack{{nodes, count, 0, style}};
    while (!stack.empty()) {
        Frame &f = stack.back();
        if (f.next >= f.count) {
            stack.pop_back();
            continue;
        }
        const auto *node = static_cast<const GumboNode *>(f.nodes[f.next++]);
        if (isText(node)) {
            appendRun(out, collapseSpaces(node->v.text.text), f.style);
        } else if (isElement(node)) {
            const GumboElement &e = node->v.element;
            if (e.tag == GUMBO_TAG_BR) {
                appendRun(out, QStringLiteral("\n"), f.style);
            } else {
                const InlineStyle inner = derived(f.style, e.tag);
                stack.push_back({e.children.data, e.children.length, 0, inner});
            }
        }
    }
}

HtmlRuns spansOf(const GumboVector &children, InlineStyle style)
{
    HtmlRuns runs;
    collectSpans(children.data, children.length, style, runs);
    return runs;
}

bool isBlank(const HtmlRuns &runs)
{
    for (const HtmlSpan &s : runs) {
        for (QChar c : s.text) {
            if (!isHtmlSpace(c))
                return false;
        }
    }
    return true;
}

HtmlBlock paragraph(HtmlRuns runs, qreal top, qreal sizeFactor)
{
    return HtmlBlock{HtmlParagraph{std::move(runs), top, 12, sizeFactor}};
}

class BlockBuilder {
public:
    explicit BlockBuilder(qreal baseSize) : m_base(baseSize) {}

    // The block list of a fragment's top-level nodes. Quotes are entered by
    // pushing a frame rather than by calling back into this function, so
    // that no nesting reaches the C++ stack.
    std::vector<HtmlBlock> build(const GumboVector &topLevel)
    {
        std::vector<HtmlBlock> result;
        std::vector<Frame> stack;
        stack.push_back(Frame{topLevel.data, topLevel.length, 0, InlineStyle{}, &result, {}, 0});
        while (!stack.empty()) {
            Frame &f = stack.back();
            if (f.next >= f.count) {
                flush(f);
                stack.pop_back();
                continue;
            }
            const auto *node = static_cast<const GumboNode *>(f.nodes[f.next++]);
            if (!isElement(node) || !isBlockTag(node->v.element.tag)) {
                void *one[] = {const_cast<GumboNode *>(node)};
                collectSpans(one, 1, f.style, f.pending);
                continue;
            }
            flush(f);
            const GumboElement &e = node->v.element;
            if (e.tag != GUMBO_TAG_BLOCKQUOTE) {
                block(e, f.style, *f.out);
                continue;
            }
            InlineStyle inner = f.style;
            inner.italic = true;
            std::vector<HtmlBlock> *into = f.out;
            int depth = f.quoteDepth;
            if (depth < kHtmlMaxQuoteDepth) {
                f.out->push_back(HtmlBlock{HtmlQuote{}});
                into = &std::get<HtmlQuote>(f.out->back().part).blocks;
                ++depth;
            }
            // f is not used past this point: push_back may move it.
            stack.push_back(Frame{e.children.data, e.children.length, 0, inner, into, {}, depth});
        }
        return result;
    }

private:
    struct Frame {
        void *const *nodes;
        unsigned count;
        unsigned next;
        InlineStyle style;
        std::vector<HtmlBlock> *out;
        HtmlRuns pending;
        int quoteDepth;
    };

    static void flush(Frame &f)
    {
        if (!isBlank(f.pending))
            f.out->push_back(paragraph(std::move(f.pending), 0, 1));
        f.pending.clear();
    }

    void block(const GumboElement &e, InlineStyle style, std::vector<HtmlBlock> &out) const
    {
        switch (e.tag) {
        case GUMBO_TAG_H1:
        case GUMBO_TAG_H2:
        case GUMBO_TAG_H3:
        case GUMBO_TAG_H4: {
            const bool large = e.tag == GUMBO_TAG_H1 || e.tag == GUMBO_TAG_H2;
            InlineStyle bold = style;
            bold.bold = true;
            out.push_back(paragraph(spansOf(e.children, bold), large ? 8 : 4, large ? 1.35 : 1.15));
            break;
        }
        case GUMBO_TAG_UL:
        case GUMBO_TAG_OL: {
            HtmlList list;
            list.ordered = e.tag == GUMBO_TAG_OL;
            list.italic = style.italic;
            for (unsigned i = 0; i < e.children.length; ++i) {
                const auto *child = static_cast<const GumboNode *>(e.children.data[i]);
                if (isElement(child) && child->v.element.tag == GUMBO_TAG_LI)
                    list.items.append(spansOf(child->v.element.children, style));
            }
            out.push_back(HtmlBlock{std::move(list)});
            out.push_back(HtmlBlock{HtmlGap{8}});
            break;
        }
        default: { // "p", "div"
            HtmlRuns runs = spansOf(e.children, style);
            if (isBlank(runs))
                out.push_back(HtmlBlock{HtmlGap{0.6 * m_base}});
            else
                out.push_back(paragraph(std::move(runs), 0, 1));
            break;
        }
        }
    }

    qreal m_base;
};

// Elements that never hold content, so they never nest.
bool isVoidTag(const QByteArray &name)
{
    static const QList<QByteArray> names{"br", "hr", "img", "wbr", "input", "meta", "link", "area",
                                         "base", "col", "embed", "source", "track", "param"};
    return names.contains(name.toLower());
}

// Elements whose start closes an open element of their own kind, as HTML
// does: a new item ends the item before it, a new paragraph (or a block)
// the paragraph before it. `scope` stops the search: a list item inside a
// nested list does not end the item of the list around it.
struct ImpliedEnd {
    QList<QByteArray> closes;
    QList<QByteArray> scope;
};

const ImpliedEnd *impliedEnd(const QByteArray &name)
{
    static const QList<QByteArray> paragraphScope{"button", "table", "td", "th", "caption", "object", "template"};
    static const ImpliedEnd item{{"li"}, {"ul", "ol", "menu", "table", "td", "th", "template"}};
    static const ImpliedEnd term{{"dt", "dd"}, {"dl", "table", "td", "th", "template"}};
    static const ImpliedEnd paragraph{{"p"}, paragraphScope};
    static const ImpliedEnd option{{"option"}, {"select", "datalist", "optgroup", "table", "template"}};
    static const ImpliedEnd group{{"optgroup", "option"}, {"select", "table", "template"}};
    static const ImpliedEnd row{{"tr", "td", "th"}, {"table", "thead", "tbody", "tfoot", "template"}};
    static const ImpliedEnd cell{{"td", "th"}, {"tr", "table", "template"}};
    static const ImpliedEnd section{{"thead", "tbody", "tfoot", "tr", "td", "th"}, {"table", "template"}};
    // Blocks that end an open paragraph.
    static const QList<QByteArray> blocks{"address", "article", "aside", "blockquote", "details", "div", "dl",
                                          "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2",
                                          "h3", "h4", "h5", "h6", "header", "hr", "main", "menu", "nav", "ol",
                                          "pre", "section", "table", "ul"};
    if (name == "li")
        return &item;
    if (name == "dt" || name == "dd")
        return &term;
    if (name == "p" || blocks.contains(name))
        return &paragraph;
    if (name == "option")
        return &option;
    if (name == "optgroup")
        return &group;
    if (name == "tr")
        return &row;
    if (name == "td" || name == "th")
        return &cell;
    if (name == "thead" || name == "tbody" || name == "tfoot")
        return &section;
    return nullptr;
}

// The document with every start tag (and its end tag) that would open more
// than `maxDepth` elements inside each other taken out; their text stays.
// gumbo's work per tag grows with the depth of the open elements, so a
// document nested 100,000 deep would hold the screen for minutes; no real
// agreement comes anywhere near the limit. Only real nesting counts: list
// items and paragraphs left without their end tags close one another as
// HTML closes them, so a long list written that way keeps its formatting.
// The scan is a rough tokenizer: where it misreads (inside a script, say)
// it only drops tags, never text.
QByteArray capNesting(const QByteArray &html, int maxDepth)
{
    QByteArray out;
    out.reserve(html.size());
    QList<QByteArray> open;          // the elements kept, outermost first
    QHash<QByteArray, int> dropped;  // start tags taken out, by name, still open
    qsizetype i = 0;
    const qsizetype n = html.size();
    while (i < n) {
        const char c = html[i];
        if (c != '<') {
            out.append(c);
            ++i;
            continue;
        }
        if (html.mid(i, 4) == "<!--") {
            const qsizetype end = html.indexOf("-->", i + 4);
            const qsizetype stop = end < 0 ? n : end + 3;
            out.append(html.mid(i, stop - i));
            i = stop;
            continue;
        }
        const qsizetype close = html.indexOf('>', i + 1);
        if (close < 0) {
            out.append(html.mid(i));
            break;
        }
        const QByteArray tag = html.mid(i, close - i + 1);
        const bool endTag = tag.size() > 1 && tag[1] == '/';
        qsizetype nameStart = endTag ? 2 : 1;
        qsizetype nameEnd = nameStart;
        while (nameEnd < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[nameEnd]))))
            ++nameEnd;
        const QByteArray name = tag.mid(nameStart, nameEnd - nameStart).toLower();
        i = close + 1;
        if (name.isEmpty()) {
            out.append(tag);
        } else if (endTag) {
            if (dropped.value(name) > 0) {
                --dropped[name]; // the end of a start tag taken out
                continue;
            }
            const qsizetype at = open.lastIndexOf(name);
            if (at >= 0)
                open.resize(at);
            out.append(tag);
        } else if (isVoidTag(name) || tag.endsWith("/>")) {
            out.append(tag);
        } else {
            if (const ImpliedEnd *implied = impliedEnd(name)) {
                for (qsizetype k = open.size() - 1; k >= 0; --k) {
                    if (implied->scope.contains(open[k]))
                        break;
                    if (implied->closes.contains(open[k])) {
                        open.resize(k);
                        break;
                    }
                }
            }
            if (open.size() >= maxDepth) {
                ++dropped[name];
                continue;
            }
            open.append(name);
            out.append(tag);
        }
    }
    return out;
}

} // namespace

std::vector<HtmlBlock> htmlBlocks(const QString &html, qreal baseSize)
{
    const qreal base = baseSize > 0 ? baseSize : 17;
    std::vector<HtmlBlock> blocks;
    if (!html.contains(QLatin1Char('<'))) {
        blocks.push_back(HtmlBlock{HtmlParagraph{{HtmlSpan{html}}, 0, 0, 1}});
        return blocks;
    }

    const QByteArray utf8 = capNesting(html.toUtf8(), kHtmlMaxNesting);
    GumboMemory memory;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &GumboMemory::allocate;
    options.deallocator = &GumboMemory::deallocate;
    options.userdata = &memory;
    options.max_errors = 0; // the errors are of no use here and cost memory
    options.fragment_context = GUMBO_TAG_BODY;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    const GumboOutput *output = gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));
    // A fragment's nodes are the children of the root element gumbo makes up
    // around them. The tree goes with `memory`, not gumbo_destroy_output.
    if (output && output->root && isElement(output->root))
        blocks = BlockBuilder(base).build(output->root->v.element.children);
    return blocks;
}
