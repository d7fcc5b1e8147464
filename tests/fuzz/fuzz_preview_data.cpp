// Any bytes as the portal's preview reply, read the way the preview service
// reads a fresh body or its stored copy: as text, then as PreviewData. Only
// JsonTypeError may refuse it. The tables built from it must answer the
// lookups the service makes.

#include "core/api/json_read.h"
#include "core/api/preview_data.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    PreviewData preview;
    try {
        preview = PreviewData::fromText(text);
    } catch (const JsonTypeError &) {
        return 0;
    }

    // Every key the table lists finds a member, and the first entry is the
    // one first() gives.
    const QList<QString> keys = preview.members.keys();
    if (keys.size() != preview.members.size())
        std::abort();
    for (const QString &key : keys) {
        if (!preview.members.find(key))
            std::abort();
    }
    if (!keys.isEmpty() && preview.members.first() != preview.members.find(keys.first()))
        std::abort();
    return 0;
}
