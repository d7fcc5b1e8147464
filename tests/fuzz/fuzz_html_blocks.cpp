// Any bytes as an agreement text: the block model must neither crash, leak
// nor nest its quotes deeper than it promises.

#include "ui/widgets/html_blocks.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(const std::vector<HtmlBlock> &blocks, int depth)
{
    if (depth > kHtmlMaxQuoteDepth)
        std::abort();
    for (const HtmlBlock &block : blocks) {
        if (const auto *quote = std::get_if<HtmlQuote>(&block.part))
            check(quote->blocks, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    check(htmlBlocks(html, 17), 0);
    return 0;
}
