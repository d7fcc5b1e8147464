// Any HTTP reply from Control, as the decoder meets it: a status, a
// Content-Type and a body. The first byte picks the status, the second a
// Content-Type from a list of real and broken ones (or, past the list, says
// that the Content-Type is the input's next line), the rest is the body.
//
// The decoder may refuse a reply only with ControlException, and must keep
// its promises: 204 is an empty object whatever the body; a reply it lets
// through is a JSON object with a status below 400.

#include "core/api/control_errors.h"
#include "core/api/reply_decoding.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::array kStatuses{200, 201, 202, 204, 206, 299, 301, 304, 399, 400, 401, 403,
                               404, 409, 422, 429, 500, 502, 503, 599, 0,   -1,  100, 999};

constexpr std::array kContentTypes{
    "",
    "application/json",
    "application/json; charset=utf-8",
    "application/json;charset=\"UTF-8\"",
    "application/json; charset=ISO-8859-1",
    "application/json; charset=latin1",
    "application/json; charset=windows-1251",
    "application/json; charset=UTF-16",
    "application/json; charset=utf-16le",
    "application/json; charset=UTF-16BE",
    "application/json; charset=utf-32",
    "application/json; charset=UTF-32BE",
    "application/json; charset=koi8-r",
    "application/json; charset=Shift_JIS",
    "application/json; charset=gb18030",
    "application/json; charset=bogus",
    "application/json; charset=",
    "application/json; charset=\"\"",
    "application/json; charset=\"",
    "application/json; boundary=x; CHARSET = utf-8 ; q=1",
    "text/html; charset=utf-8",
    ";;;=;charset;=",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int status = kStatuses[data[0] % kStatuses.size()];
    QByteArray rest(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    QByteArray contentType;
    if (data[1] < kContentTypes.size()) {
        contentType = kContentTypes[data[1]];
    } else {
        const qsizetype newline = rest.indexOf('\n');
        contentType = rest.left(newline < 0 ? rest.size() : newline);
        rest = newline < 0 ? QByteArray() : rest.mid(newline + 1);
    }

    // Reading the text on its own must not throw at all.
    const std::optional<QString> text = decodeBodyText(rest, contentType);
    const std::optional<Json> parsed = parseBody(rest, contentType);
    if (parsed && !text)
        std::abort();

    try {
        const Json reply = decodeReply(status, contentType, rest);
        if (!reply.is_object())
            std::abort();
        if (status == 204 ? !reply.empty() : status >= 400)
            std::abort();
    } catch (const ControlException &e) {
        if (status == 204 || e.statusCode() != status)
            std::abort();
    }
    return 0;
}
