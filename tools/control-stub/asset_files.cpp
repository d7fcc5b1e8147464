/*
 * Maps request paths under one assets folder to real files and streams them over an HTTP exchange.
 * resolve decodes and vets each path segment, canonicalises the joined path and requires it to
 * stay below the canonical root. RangeRequest::parse reads a single "bytes=" range against the
 * file size. serve answers 404 or 416 at once, or writes the head and hands a shared Streaming
 * record to pump, which tops up the socket on each bytesWritten signal until the promised length
 * is sent.
 */
#include "asset_files.h"

#include "stub_exchange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTcpSocket>
#include <QUrl>

namespace {

// Written a piece at a time; the next piece waits until the socket has sent
// most of the last one.
constexpr qint64 pieceBytes = 256 * 1024;

// Accepts only ASCII digits, at most 18 of them, so toLongLong cannot overflow qint64 and signs,
// blanks or hex never parse; "" and "12a" give nothing.
std::optional<qint64> decimal(const QByteArray &text)
{
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return text.toLongLong();
}

// State of one streamed body: the file already positioned at the range start, the bytes still
// owed, the status to log when finished, and the bytesWritten connection to cut when done. The
// connected lambda holds it by shared_ptr, so it lives until that connection is dropped.
struct Streaming {
    std::shared_ptr<StubExchange> exchange;
    std::unique_ptr<QFile> file;
    qint64 left = 0;
    int status = 200;
    QMetaObject::Connection more;
};

void pump(const std::shared_ptr<Streaming> &s)
{
    QTcpSocket *socket = s->exchange->socket();
    if (!s->exchange->isOpen() || !socket)
        return;
    // Adds pieces only while fewer than pieceBytes are queued, so the socket buffer stays below
    // two pieces; the next bytesWritten resumes the loop.
    while (s->left > 0 && socket->bytesToWrite() < pieceBytes) {
        // Reads the smaller of what is owed and one piece: 300 KiB owed gives 256 KiB now and 44
        // KiB on a later round.
        const QByteArray piece = s->file->read(std::min(s->left, pieceBytes));
        if (piece.isEmpty()) {
            // The file shrank under us: the promised length cannot be kept.
            socket->abort();
            return;
        }
        s->left -= piece.size();
        s->exchange->responder().writeBody(piece);
    }
    if (s->left == 0) {
        s->exchange->finished(s->status);
        // The connection may carry further requests; this file is done.
        QObject::disconnect(s->more);
    }
}

} // namespace

AssetFiles::AssetFiles(QString folder)
{
    // With no folder, or a path that is not a directory, m_root stays empty, so isConfigured is
    // false and resolve refuses every path.
    if (folder.isEmpty())
        return;
    const QFileInfo info(folder);
    if (info.isDir())
        m_root = info.canonicalFilePath();
}

std::optional<QString> AssetFiles::resolve(const QString &encodedRelative) const
{
    if (m_root.isEmpty() || encodedRelative.isEmpty())
        return std::nullopt;
    QStringList parts;
    for (const QString &segment : encodedRelative.split(QLatin1Char('/'))) {
        // Decoded one segment at a time, so that "%2F" cannot make a new
        // segment and "%2E%2E" is caught as the ".." it is.
        const QString name = QUrl::fromPercentEncoding(segment.toUtf8());
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
            || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
            || name.contains(QLatin1Char(':')) || name.contains(QChar(0)))
            return std::nullopt;
        parts.append(name);
    }
    const QFileInfo file(m_root + QLatin1Char('/') + parts.join(QLatin1Char('/')));
    if (!file.exists() || !file.isFile())
        return std::nullopt;
    // A symbolic link may point anywhere; only where it ends counts.
    const QString real = file.canonicalFilePath();
    // Comparing against the root plus "/" keeps a sibling such as "<root>-old" from passing as a
    // prefix match.
    if (real.isEmpty() || !real.startsWith(m_root + QLatin1Char('/')))
        return std::nullopt;
    return real;
}

RangeRequest RangeRequest::parse(const QByteArray &header, qint64 size)
{
    RangeRequest request;
    const QByteArray value = header.trimmed();
    if (!value.startsWith("bytes="))
        return request;
    const QByteArray bounds = value.mid(6).trimmed();
    // A list of ranges is not served; the request stays whole and the full file goes out.
    if (bounds.contains(','))
        return request;
    const qsizetype dash = bounds.indexOf('-');
    if (dash < 0)
        return request;
    const QByteArray from = bounds.left(dash).trimmed();
    const QByteArray to = bounds.mid(dash + 1).trimmed();
    if (from.isEmpty()) {
        // "-N": the last N bytes.
        const std::optional<qint64> suffix = decimal(to);
        if (!suffix)
            return request;
        // A zero suffix, or any suffix on an empty file, selects nothing. Otherwise "-500" on a
        // 1200-byte file gives 700–1199, and "-5000" is clamped to 0–1199.
        if (*suffix == 0 || size == 0) {
            request.kind = Kind::unsatisfiable;
            return request;
        }
        request.kind = Kind::partial;
        request.range = {std::max<qint64>(size - *suffix, 0), size - 1};
        return request;
    }
    const std::optional<qint64> first = decimal(from);
    // An open end such as "100-" runs to the last byte. An end past the file is clamped below, so
    // "100-99999" on 1200 bytes gives 100–1199, while "1200-" is unsatisfiable.
    const std::optional<qint64> last = to.isEmpty() ? std::optional<qint64>(size - 1) : decimal(to);
    if (!first || !last)
        return request;
    if (*first >= size) {
        request.kind = Kind::unsatisfiable;
        return request;
    }
    // A reversed range such as "500-100" is ignored and the whole file is served.
    if (*last < *first)
        return request;
    request.kind = Kind::partial;
    request.range = {*first, std::min(*last, size - 1)};
    return request;
}

void AssetFiles::serve(const std::shared_ptr<StubExchange> &exchange, const QString &filePath,
                       const QByteArray &rangeHeader, bool headOnly)
{
    auto file = std::make_unique<QFile>(filePath);
    if (!file->open(QIODevice::ReadOnly)) {
        exchange->send(StubReply::message(404, QStringLiteral("Not found")));
        return;
    }
    const qint64 size = file->size();
    const RangeRequest range = RangeRequest::parse(rangeHeader, size);
    if (range.kind == RangeRequest::Kind::unsatisfiable) {
        StubReply reply = StubReply::message(416, QStringLiteral("Range not satisfiable"));
        reply.headers.append({"Content-Range", "bytes */" + QByteArray::number(size)});
        exchange->send(reply);
        return;
    }
    const ByteRange bytes = range.kind == RangeRequest::Kind::partial ? range.range : ByteRange{0, size - 1};
    // A 206 for bytes 100–1199 gives a length of 1100.
    const qint64 length = size == 0 ? 0 : bytes.last - bytes.first + 1;
    const int status = range.kind == RangeRequest::Kind::partial ? 206 : 200;

    static const QMimeDatabase mimes;
    QList<QPair<QByteArray, QByteArray>> headers{
        {"Content-Type", mimes.mimeTypeForFile(filePath, QMimeDatabase::MatchExtension).name().toLatin1()},
        {"Accept-Ranges", "bytes"},
        {"Content-Length", QByteArray::number(length)},
    };
    if (status == 206) {
        headers.append({"Content-Range", "bytes " + QByteArray::number(bytes.first) + '-'
                                             + QByteArray::number(bytes.last) + '/' + QByteArray::number(size)});
    }
    // Checked after the headers are built but before anything is written, so a client that has
    // left gets no head.
    if (!exchange->isOpen()) {
        exchange->send(StubReply{}); // logs the client as gone
        return;
    }
    exchange->writeHead(status, headers);
    // HEAD requests and empty bodies end here with the head alone; no Streaming record is made.
    if (headOnly || length == 0) {
        exchange->responder().writeBody(QByteArray());
        exchange->finished(status);
        return;
    }
    // pump reads sequentially from here, so the file must sit at the range start before its first
    // read.
    file->seek(bytes.first);
    auto streaming = std::make_shared<Streaming>(Streaming{exchange, std::move(file), length, status});
    // Connected before the first pump, so every later bytesWritten continues the body; with the
    // socket as context, the connection also ends with the socket.
    streaming->more = QObject::connect(exchange->socket(), &QTcpSocket::bytesWritten, exchange->socket(),
                                       [streaming] { pump(streaming); });
    pump(streaming);
}
