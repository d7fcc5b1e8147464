#include "api/json_read.h"

#include <cmath>
#include <limits>

namespace JsonRead {

namespace {

[[noreturn]] void wrongType(const char *key, const char *expected)
{
    throw JsonTypeError(std::string("\"") + key + "\" must be " + expected);
}

} // namespace

Json parse(const QByteArray &utf8)
{
    try {
        return Json::parse(utf8.constBegin(), utf8.constEnd());
    } catch (const Json::exception &e) {
        throw JsonTypeError(std::string("not JSON: ") + e.what());
    }
}

QByteArray dump(const Json &value)
{
    const std::string text = value.dump();
    return QByteArray(text.data(), qsizetype(text.size()));
}

QString toQString(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string toStd(const QString &s)
{
    const QByteArray utf8 = s.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

const Json *find(const Json &obj, const char *key)
{
    if (!obj.is_object())
        throw JsonTypeError(std::string("expected an object holding \"") + key + "\"");
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return nullptr;
    return &*it;
}

const Json *object(const Json &obj, const char *key)
{
    const Json *value = find(obj, key);
    if (value && !value->is_object())
        wrongType(key, "an object");
    return value;
}

const Json &requireObject(const Json &value, const char *what)
{
    if (!value.is_object())
        wrongType(what, "an object");
    return value;
}

QString asString(const Json &value, const char *what)
{
    if (!value.is_string())
        wrongType(what, "a string");
    return toQString(value.get_ref<const std::string &>());
}

qint64 asInteger(const Json &value, const char *what)
{
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            wrongType(what, "an integer that fits 64 bits");
        return qint64(u);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    // Reals (also 1.0) and integers too large for 64 bits, which the parser
    // keeps as reals, are not integers.
    wrongType(what, "an integer");
}

QString string(const Json &obj, const char *key, const QString &fallback)
{
    const Json *value = find(obj, key);
    return value ? asString(*value, key) : fallback;
}

std::optional<QString> optString(const Json &obj, const char *key)
{
    const Json *value = find(obj, key);
    if (!value)
        return std::nullopt;
    return asString(*value, key);
}

QString requireString(const Json &obj, const char *key)
{
    const Json *value = find(obj, key);
    if (!value)
        throw JsonTypeError(std::string("\"") + key + "\" is required");
    return asString(*value, key);
}

qint64 integer(const Json &obj, const char *key, qint64 fallback)
{
    const Json *value = find(obj, key);
    return value ? asInteger(*value, key) : fallback;
}

std::optional<qint64> optInteger(const Json &obj, const char *key)
{
    const Json *value = find(obj, key);
    if (!value)
        return std::nullopt;
    return asInteger(*value, key);
}

qint64 requireInteger(const Json &obj, const char *key)
{
    const Json *value = find(obj, key);
    if (!value)
        throw JsonTypeError(std::string("\"") + key + "\" is required");
    return asInteger(*value, key);
}

double number(const Json &obj, const char *key, double fallback)
{
    const Json *value = find(obj, key);
    if (!value)
        return fallback;
    if (!value->is_number())
        wrongType(key, "a number");
    return value->get<double>();
}

qint64 truncatedNumber(const Json &obj, const char *key, qint64 fallback)
{
    const Json *value = find(obj, key);
    if (!value)
        return fallback;
    if (!value->is_number())
        wrongType(key, "a number");
    if (!value->is_number_float())
        return asInteger(*value, key);
    const double whole = std::trunc(value->get<double>());
    // 2^63 is exactly representable; anything at or beyond it (or below -2^63)
    // would overflow the conversion.
    constexpr double limit = 9223372036854775808.0;
    if (!(whole >= -limit && whole < limit))
        wrongType(key, "a number that fits 64 bits");
    return qint64(whole);
}

bool boolean(const Json &obj, const char *key, bool fallback)
{
    const Json *value = find(obj, key);
    if (!value)
        return fallback;
    if (!value->is_boolean())
        wrongType(key, "a boolean");
    return value->get<bool>();
}

QString textForm(const Json &value)
{
    if (value.is_string())
        return toQString(value.get_ref<const std::string &>());
    if (value.is_null())
        return QStringLiteral("null");
    return toQString(value.dump());
}

QList<QString> stringArray(const Json &obj, const char *key)
{
    return array<QString>(obj, key, [key](const Json &v) { return asString(v, key); });
}

QList<qint64> integerArray(const Json &obj, const char *key)
{
    return array<qint64>(obj, key, [key](const Json &v) { return asInteger(v, key); });
}

} // namespace JsonRead
