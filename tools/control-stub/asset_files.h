#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class StubExchange;

// The backdrop photos and video under one folder. Nothing outside it can be
// reached: no "..", no absolute paths, no encoded slashes, no symbolic links
// that lead out, and folders are never listed.
class AssetFiles {
public:
    explicit AssetFiles(QString folder);

    bool isConfigured() const { return !m_root.isEmpty(); }

    // The file for a path below "assets/" as it came on the wire
    // (percent-encoding kept); nothing when it is not a file in the folder.
    std::optional<QString> resolve(const QString &encodedRelative) const;

    // Serves a file whole (200) or the byte range asked for (206); a range
    // past the end gets 416. The body goes out in pieces as the client
    // reads, so a long video does not sit in memory.
    static void serve(const std::shared_ptr<StubExchange> &exchange, const QString &filePath,
                      const QByteArray &rangeHeader, bool headOnly);

private:
    QString m_root; // canonical, or empty when no folder was given
};

// One byte range of a file of `size` bytes, both ends included.
struct ByteRange {
    qint64 first = 0;
    qint64 last = 0;

    bool operator==(const ByteRange &) const = default;
};

// A "Range" header read against a file size. Headers this server does not
// honour (other units, several ranges, nonsense) give the whole file, as
// HTTP allows; a range that starts past the end is unsatisfiable.
struct RangeRequest {
    enum class Kind { whole, partial, unsatisfiable };
    Kind kind = Kind::whole;
    ByteRange range;

    static RangeRequest parse(const QByteArray &header, qint64 size);
};
