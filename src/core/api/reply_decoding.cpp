/*
 * Turns Control's raw HTTP replies into JSON objects or ControlException. charsetOf takes the
 * charset out of the Content-Type, decodeBodyText decodes the bytes with it, and parseBody parses
 * the text. A failure to decode or parse stays an absent value until decodeReply, the only
 * function here that throws.
 */
#include "core/api/reply_decoding.h"

#include "core/api/control_errors.h"

#include <QList>
#include <QStringDecoder>

namespace {

// The "charset" parameter of a media type, without quotes; empty when none.
QByteArray charsetOf(const QByteArray &contentType)
{
    // Part 0 is the media type itself, so the loop starts at 1; "application/json; charset=utf-8"
    // has " charset=utf-8" as part 1.
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts.at(i).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        // The parameter name is compared without regard to case, so "Charset=" counts too; a
        // parameter without '=' is skipped.
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        // Quotes come off only as a pair at both ends: "\"utf-8\"" gives utf-8, while a single '"'
        // is kept as the value.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

std::optional<QString> decodeBodyText(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray charset = charsetOf(contentType);
    // An unknown charset name gives an invalid decoder, which the next check turns into absence.
    QStringDecoder decoder = charset.isEmpty()
        ? QStringDecoder(QStringDecoder::Utf8)
        : QStringDecoder(charset.constData());
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<Json> parseBody(const QByteArray &body, const QByteArray &contentType)
{
    const std::optional<QString> text = decodeBodyText(body, contentType);
    if (!text)
        return std::nullopt;
    try {
        // The text goes back to UTF-8 bytes, so a body sent in another charset reaches the parser
        // as UTF-8. Only JsonTypeError becomes absence.
        return JsonRead::parse(text->toUtf8());
    } catch (const JsonTypeError &) {
        return std::nullopt;
    }
}

QString unexpectedReplyText(int status)
{
    return QStringLiteral("Unexpected reply from Control (HTTP %1)").arg(status);
}

Json decodeReply(int status, const QByteArray &contentType, const QByteArray &body)
{
    // 204 has no content, so its body is not decoded at all.
    if (status == 204)
        return Json::object();
    std::optional<Json> parsed = parseBody(body, contentType);
    if (!parsed || !parsed->is_object())
        throw ControlException(unexpectedReplyText(status), status);
    // Any status below 400, 3xx included, returns the object as it is.
    if (status < 400)
        return std::move(*parsed);
    const Json *message = JsonRead::find(*parsed, "message");
    // A "message" that is not a string falls through to plain "HTTP <status>".
    if (message && message->is_string())
        throw ControlException(JsonRead::asString(*message, "message"), status);
    throw ControlException(QStringLiteral("HTTP %1").arg(status), status);
}
