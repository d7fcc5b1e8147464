#include "core/api/json_read.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace JsonRead {

namespace {

[[noreturn]] void wrongType(const char *key, const char *expected)
{
    throw JsonTypeError(std::string("\"") + key + "\" must be " + expected);
}

// Builds the parsed value as nlohmann's own parser does, and refuses to open
// a container deeper than maxDepth.
//
// nlohmann's parser keeps its own stack, but much of what can be done with a
// value afterwards recurses once per level: dump() for a text form, a copy,
// a comparison. Bounding the depth here, once, keeps all of that within any
// thread's stack (a Windows main thread has 1 MiB). The parser's callback
// sees the depth too, but it is called for every value and makes the whole
// parse about 70 % slower; this costs a few per cent.
class DepthLimitedBuilder {
public:
    explicit DepthLimitedBuilder(Json &root) : m_root(root) {}

    bool null() { return place(nullptr); }
    bool boolean(bool value) { return place(value); }
    bool number_integer(Json::number_integer_t value) { return place(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return place(value); }
    bool number_float(Json::number_float_t value, const Json::string_t &) { return place(value); }
    bool string(Json::string_t &value) { return place(std::move(value)); }
    bool binary(Json::binary_t &value) { return place(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return open(Json::value_t::object); }
    // A key named twice keeps its first place and takes the later value.
    bool key(Json::string_t &key)
    {
        m_slot = &(*m_open.back())[std::move(key)];
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_array() { return close(); }

    template <typename Exception>
    bool parse_error(std::size_t, const std::string &, const Exception &error)
    {
        throw error;
    }

private:
    template <typename Value>
    bool place(Value &&value)
    {
        placed(std::forward<Value>(value));
        return true;
    }

    template <typename Value>
    Json *placed(Value &&value)
    {
        if (m_open.empty()) {
            m_root = Json(std::forward<Value>(value));
            return &m_root;
        }
        Json &container = *m_open.back();
        if (container.is_array()) {
            container.emplace_back(std::forward<Value>(value));
            return &container.back();
        }
        *m_slot = Json(std::forward<Value>(value));
        return m_slot;
    }

    bool open(Json::value_t type)
    {
        if (m_open.size() >= std::size_t(maxDepth))
            throw JsonTypeError("JSON nested deeper than " + std::to_string(maxDepth) + " levels");
        m_open.push_back(placed(type));
        return true;
    }

    bool close()
    {
        m_open.pop_back();
        return true;
    }

    Json &m_root;
    // The containers that are open, outermost first. Only the innermost
    // grows, so pointers into the others stay valid.
    std::vector<Json *> m_open;
    // Where the value after an object's key goes.
    Json *m_slot = nullptr;
};

} // namespace

Json parse(const QByteArray &utf8)
{
    Json result;
    DepthLimitedBuilder builder(result);
    try {
        Json::sax_parse(utf8.constBegin(), utf8.constEnd(), &builder);
    } catch (const Json::exception &e) {
        throw JsonTypeError(std::string("not JSON: ") + e.what());
    }
    return result;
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
