// Any bytes as the JSON of one Control record (FUZZ_RECORD names the type).
// A reader may refuse the text only with JsonTypeError; everything else that
// leaves it (another exception, a crash, undefined behaviour, a leak) is a
// fault. A record that was read must survive its own writer: toJson read
// back gives an equal record, and writing that one gives the same text.

#include FUZZ_RECORD_HEADER

#include "core/api/json_read.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using Record = FUZZ_RECORD;

[[noreturn]] void fail(const char *what, const QByteArray &first, const QByteArray &second)
{
    std::fprintf(stderr, "%s\nfirst:  %s\nsecond: %s\n", what, first.constData(), second.constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    Record record;
    try {
        record = Record::fromJson(JsonRead::parse(text));
    } catch (const JsonTypeError &) {
        return 0;
    }

    const QByteArray written = JsonRead::dump(record.toJson());
    // What the record wrote is its own text: reading it must not fail.
    const Record again = Record::fromJson(JsonRead::parse(written));
    const QByteArray rewritten = JsonRead::dump(again.toJson());
    if (!(again == record))
        fail("the written record reads back different", written, rewritten);
    if (rewritten != written)
        fail("the record read back writes different text", written, rewritten);
    return 0;
}
