#pragma once

// The one place where the kiosk's JSON reading rules live: a missing or null
// key takes its default, a required key that is missing or null, or any value
// of the wrong JSON type, fails the whole read with JsonTypeError.

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

using Json = nlohmann::ordered_json;

class JsonTypeError : public std::runtime_error {
public:
    explicit JsonTypeError(const std::string &what) : std::runtime_error(what) {}
};

namespace JsonRead {

// Containers inside containers that a parsed document may hold: "{}" is one
// level, {"a":[1]} two. Replies from Control and the portal stay below ten.
inline constexpr int maxDepth = 64;

// Parses UTF-8 text; fails with JsonTypeError when it is not JSON or nests
// deeper than maxDepth. Every text from outside the kiosk is parsed here.
Json parse(const QByteArray &utf8);
QByteArray dump(const Json &value);

QString toQString(const std::string &s);
std::string toStd(const QString &s);

// The value under `key`, or nullptr when the key is missing or null.
// `obj` must be an object.
const Json *find(const Json &obj, const char *key);

// An object under `key`; nullptr when missing or null, JsonTypeError otherwise.
const Json *object(const Json &obj, const char *key);
const Json &requireObject(const Json &value, const char *what);

QString string(const Json &obj, const char *key, const QString &fallback = {});
std::optional<QString> optString(const Json &obj, const char *key);
QString requireString(const Json &obj, const char *key);

// "integer": JSON integers only (1.0 is not one) that fit 64 signed bits.
qint64 integer(const Json &obj, const char *key, qint64 fallback = 0);
std::optional<qint64> optInteger(const Json &obj, const char *key);
qint64 requireInteger(const Json &obj, const char *key);

// "number": integers and reals.
double number(const Json &obj, const char *key, double fallback);
// A "number" cut to its whole part (120.9 gives 120); a value whose whole part
// does not fit 64 signed bits fails like an integer that does not.
qint64 truncatedNumber(const Json &obj, const char *key, qint64 fallback);

bool boolean(const Json &obj, const char *key, bool fallback);

// The text form of any scalar: strings as they are, numbers in decimal.
// Arrays and objects give their JSON text, as deep as parse() let them be.
QString textForm(const Json &value);

// A value read as an element of an array (no key involved).
qint64 asInteger(const Json &value, const char *what);
QString asString(const Json &value, const char *what);

// An array under `key` read element by element; missing or null is empty.
template <typename T, typename Reader>
QList<T> array(const Json &obj, const char *key, Reader read)
{
    QList<T> out;
    const Json *value = find(obj, key);
    if (!value)
        return out;
    if (!value->is_array())
        throw JsonTypeError(std::string("\"") + key + "\" must be an array");
    out.reserve(qsizetype(value->size()));
    for (const Json &element : *value)
        out.append(read(element));
    return out;
}

QList<QString> stringArray(const Json &obj, const char *key);
QList<qint64> integerArray(const Json &obj, const char *key);

} // namespace JsonRead
