#pragma once

#include "core/api/cart.h"
#include "core/api/catalog.h"
#include "core/api/json_read.h"
#include "core/api/member.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <optional>
#include <stdexcept>

class QHttpServerRequest;

// A request as the stand-in needs it after the server's own request object
// is gone: replies may be written long after the request arrived.
struct StubRequest {
    QByteArray method;
    QString path;         // decoded, with its leading "/"
    QString encodedPath;  // as it came on the wire, percent-encoding kept
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static StubRequest from(const QHttpServerRequest &request);

    // The first header of that name (any case); empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The path and the query without its "token" parameter: what may be logged.
    QString loggablePath() const;
};

// A request the stand-in cannot read; answered with 400 and the reason.
class BadRequest : public std::runtime_error {
public:
    explicit BadRequest(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// A request naming something Control does not sell; answered with 422.
class UnknownItem : public std::runtime_error {
public:
    explicit UnknownItem(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

namespace StubBody {

// The body as a JSON object; an empty body counts as {}.
Json object(const QByteArray &body);

QString requireString(const Json &obj, const char *key);
std::optional<QString> optString(const Json &obj, const char *key);

// Cart lines as the kiosk sends them, priced from the catalogue the way
// Control prices them: memberships and products by their id, gift cards
// by the amount on the line.
QList<CartItem> cartLines(const Json &obj, const char *key, const Catalog &catalog);

// The member on an order request, when there is one.
std::optional<MemberInput> member(const Json &obj);

} // namespace StubBody
