#include "stub_listener.h"

#include <QTcpSocket>
#include <QUrl>

#include <algorithm>

struct StubListener::Connection {
    enum class Phase {
        head,    // reading a request's head
        body,    // a judged request's body is on its way to QtHttpServer
        refused, // the reply is out; what still comes is dropped
    };
    Phase phase = Phase::head;
    QByteArray head;  // what came of the head so far
    qint64 bodyLeft = 0;
    // Bytes to drop before the connection closes; none: close at once.
    std::optional<qint64> dropLeft;
};

namespace {

// Where the head ends: its length without the blank line, and with it.
// Lines may end in CRLF or, as some clients send them, in LF alone.
std::optional<std::pair<qsizetype, qsizetype>> headEnd(const QByteArray &bytes)
{
    for (qsizetype i = bytes.indexOf('\n'); i >= 0; i = bytes.indexOf('\n', i + 1)) {
        if (i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            return std::pair{i + 1, i + 2};
        if (i + 2 < bytes.size() && bytes.at(i + 1) == '\r' && bytes.at(i + 2) == '\n')
            return std::pair{i + 1, i + 3};
    }
    return std::nullopt;
}

bool allDigits(const QByteArray &text)
{
    return !text.isEmpty() && text.size() <= 18
        && std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; });
}

// The request line and the headers; none when they cannot be read, or the
// body's length is announced in ways that disagree.
std::optional<RequestHead> parseHead(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    const QList<QByteArray> requestLine = lines.first().split(' ');
    if (requestLine.size() != 3 || requestLine.at(0).isEmpty() || !requestLine.at(2).startsWith("HTTP/"))
        return std::nullopt;

    RequestHead head;
    StubRequest &r = head.request;
    r.method = requestLine.at(0);
    const QUrl url = QUrl::fromEncoded(requestLine.at(1));
    if (!url.isValid())
        return std::nullopt;
    r.path = url.path();
    r.encodedPath = url.path(QUrl::FullyEncoded);
    r.query = QUrlQuery(url);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return std::nullopt;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        r.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            if (!allDigits(value))
                return std::nullopt;
            const qint64 length = value.toLongLong();
            if (head.contentLength && *head.contentLength != length)
                return std::nullopt;
            head.contentLength = length;
        } else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0
                   && value.compare("identity", Qt::CaseInsensitive) != 0) {
            head.chunked = true;
        }
    }
    return head;
}

QByteArray reasonOf(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    default: return "Refused";
    }
}

} // namespace

StubListener::StubListener(QObject *httpServer, Judge judge, StubExchange::Log log, QObject *parent)
    : QTcpServer(parent), m_httpServer(httpServer), m_judge(std::move(judge)), m_log(std::move(log))
{
}

void StubListener::incomingConnection(qintptr socketDescriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    // Connected before QtHttpServer takes the socket, so this runs first on
    // every readyRead.
    auto connection = std::make_shared<Connection>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, connection] { readable(socket, *connection); });
    addPendingConnection(socket);
}

void StubListener::readable(QTcpSocket *socket, Connection &connection)
{
    if (connection.phase == Connection::Phase::refused) {
        drain(socket, connection);
        return;
    }
    const qint64 fresh = socket->bytesAvailable();
    qint64 taken = 0;
    if (connection.phase == Connection::Phase::body) {
        taken = std::min(fresh, connection.bodyLeft);
        connection.bodyLeft -= taken;
        if (connection.bodyLeft > 0)
            return;
        connection.phase = Connection::Phase::head;
        connection.head.clear();
    }
    if (fresh > taken)
        connection.head += socket->peek(fresh).mid(taken);
    while (connection.phase == Connection::Phase::head && judgeHead(socket, connection)) {
    }
}

bool StubListener::judgeHead(QTcpSocket *socket, Connection &connection)
{
    // Blank lines before a request line are allowed.
    while (connection.head.startsWith("\r\n") || connection.head.startsWith('\n'))
        connection.head.remove(0, connection.head.startsWith('\n') ? 1 : 2);
    const std::optional<std::pair<qsizetype, qsizetype>> end = headEnd(connection.head);
    if (!end) {
        if (connection.head.size() > maxHeadBytes)
            refuse(socket, connection, "?", QStringLiteral("?"),
                   StubReply::message(431, QStringLiteral("The request head is too large")), std::nullopt);
        return false;
    }
    const std::optional<RequestHead> head = parseHead(connection.head.left(end->first));
    const qint64 here = connection.head.size() - end->second;
    if (!head) {
        refuse(socket, connection, "?", QStringLiteral("?"),
               StubReply::message(400, QStringLiteral("The request head cannot be read")), std::nullopt);
        return false;
    }
    const QByteArray &method = head->request.method;
    const QString path = head->request.loggablePath();
    const qint64 length = head->contentLength.value_or(0);
    if (std::optional<StubReply> refusal = m_judge(*head)) {
        const std::optional<qint64> left =
            head->chunked ? std::nullopt : std::optional<qint64>(std::max<qint64>(length - here, 0));
        refuse(socket, connection, method, path, *refusal, left);
        return false;
    }
    if (head->chunked) {
        // Without a length the end of the body cannot be found without
        // reading it, and the next request's head with it.
        refuse(socket, connection, method, path,
               StubReply::message(411, QStringLiteral("A request body needs a Content-Length")), std::nullopt);
        return false;
    }
    if (here <= length) {
        connection.bodyLeft = length - here;
        connection.head.clear();
        connection.phase = connection.bodyLeft > 0 ? Connection::Phase::body : Connection::Phase::head;
        return false;
    }
    // The next request has begun in what is already here.
    connection.head = connection.head.mid(end->second + length);
    return true;
}

void StubListener::refuse(QTcpSocket *socket, Connection &connection, const QByteArray &method,
                          const QString &path, const StubReply &reply, std::optional<qint64> bodyLeft)
{
    if (m_log)
        m_log(QStringLiteral("%1 %2 %3 0ms").arg(QString::fromLatin1(method), path).arg(reply.status));
    // QtHttpServer never reads this connection again, and lets go of what
    // it kept of the head.
    QObject::disconnect(socket, &QTcpSocket::readyRead, m_httpServer, nullptr);
    if (socket->isTransactionStarted())
        socket->commitTransaction();
    // What is here now was counted already.
    socket->skip(socket->bytesAvailable());

    QByteArray raw = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        raw += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto &[name, value] : reply.headers)
        raw += name + ": " + value + "\r\n";
    raw += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
    socket->write(raw);

    connection.phase = Connection::Phase::refused;
    connection.head.clear();
    connection.dropLeft = bodyLeft;
    // Closing while the client still sends would reset the connection, and
    // the client might never read the reply: the announced body is read to
    // its end first, a piece at a time, and dropped.
    if (!bodyLeft || *bodyLeft <= 0)
        socket->disconnectFromHost();
}

void StubListener::drain(QTcpSocket *socket, Connection &connection)
{
    const qint64 dropped = socket->skip(socket->bytesAvailable());
    if (!connection.dropLeft)
        return;
    *connection.dropLeft -= std::max<qint64>(dropped, 0);
    if (*connection.dropLeft <= 0)
        socket->disconnectFromHost();
}
