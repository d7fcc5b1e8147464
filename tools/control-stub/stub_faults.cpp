#include "stub_faults.h"

#include "core/api/demo_payment.h"

namespace {

// A day is far beyond any client's time-out; more only risks overflow.
constexpr qint64 maxDelayMs = 24LL * 60 * 60 * 1000;

// Every rejection goes through here, so each message reads "key: what is expected", e.g.
// "error_share: a number from 0 to 1".
[[noreturn]] void refuse(const char *key, const QString &why)
{
    throw FaultsError(QStringLiteral("%1: %2").arg(QLatin1String(key), why));
}

double share(const Json &value, const char *key)
{
    if (!value.is_number())
        refuse(key, QStringLiteral("a number from 0 to 1"));
    const double v = value.get<double>();
    // Written as the negation of the range rather than as two "outside" tests, so that a NaN,
    // which fails every comparison, is refused as well.
    if (!(v >= 0.0 && v <= 1.0))
        refuse(key, QStringLiteral("a number from 0 to 1"));
    return v;
}

qint64 delay(const Json &value, const char *key)
{
    if (!value.is_number_integer())
        refuse(key, QStringLiteral("a whole number of milliseconds"));
    // Unsigned and signed integers are checked apart: a value held unsigned may lie above the
    // signed range and would turn negative if read as qint64, so it is compared as quint64. Either
    // way, a value that passes lies in 0..86400000 and reads back exactly through get<qint64>().
    if (value.is_number_unsigned() ? value.get<quint64>() > quint64(maxDelayMs)
                                   : (value.get<qint64>() < 0 || value.get<qint64>() > maxDelayMs))
        refuse(key, QStringLiteral("from 0 to %1 milliseconds").arg(maxDelayMs));
    return value.get<qint64>();
}

QString word(const Json &value, const char *key)
{
    // An empty string counts as no word; any other text is taken as it stands, with no list of
    // allowed words.
    if (!value.is_string() || value.get<std::string>().empty())
        refuse(key, QStringLiteral("a word"));
    return JsonRead::toQString(value.get<std::string>());
}

QString endpoint(const Json &value, const char *key)
{
    // A non-string becomes an empty name, which the list never holds, so it is refused with the
    // full list of names.
    const QString name = value.is_string() ? JsonRead::toQString(value.get<std::string>()) : QString();
    if (!StubFaults::endpoints().contains(name))
        refuse(key, QStringLiteral("endpoint names, each one of %1").arg(StubFaults::endpoints().join(QLatin1String(", "))));
    return name;
}

} // namespace

const QStringList &StubFaults::endpoints()
{
    // Built once, on the first call; this order is the order the names appear in refusal messages.
    static const QStringList names{
        QStringLiteral("health"),          QStringLiteral("config"),
        QStringLiteral("catalog"),         QStringLiteral("members/find"),
        QStringLiteral("members/profile"), QStringLiteral("members/profile/verify"),
        QStringLiteral("codes/check"),     QStringLiteral("orders"),
        QStringLiteral("pay"),             QStringLiteral("pay/cancel"),
        QStringLiteral("poll"),            QStringLiteral("orders/current"),
    };
    return names;
}

const QStringList &StubFaults::lossModes()
{
    static const QStringList modes{QStringLiteral("reset"), QStringLiteral("502"), QStringLiteral("cut"),
                                   QStringLiteral("not_json"), QStringLiteral("late")};
    return modes;
}

StubFaults StubFaults::merged(const Json &changes) const
{
    // An array or a scalar is refused before anything is copied.
    if (!changes.is_object())
        throw FaultsError(QStringLiteral("the switches must be a JSON object"));
    // Changes go into this copy; a throw at any key abandons it, so the switches apply all or
    // none. Keys absent from `changes` keep their current value.
    StubFaults next = *this;
    for (const auto &[key, value] : changes.items()) {
        if (key == "latency_ms") {
            next.latencyMs = delay(value, "latency_ms");
        } else if (key == "error_share") {
            next.errorShare = share(value, "error_share");
        } else if (key == "drop_share") {
            next.dropShare = share(value, "drop_share");
        } else if (key == "not_json_share") {
            next.notJsonShare = share(value, "not_json_share");
        } else if (key == "terminal") {
            next.terminal = word(value, "terminal");
        } else if (key == "kiosk_enabled") {
            if (!value.is_boolean())
                refuse("kiosk_enabled", QStringLiteral("true or false"));
            next.kioskEnabled = value.get<bool>();
        } else if (key == "printer") {
            next.printer = word(value, "printer");
        } else if (key == "terminal_provider") {
            next.terminalProvider = word(value, "terminal_provider");
        } else if (key == "next_outcome") {
            const QString outcome = value.is_string() ? JsonRead::toQString(value.get<std::string>()) : QString();
            if (!DemoOutcome::all().contains(outcome))
                refuse("next_outcome", QStringLiteral("one of %1").arg(DemoOutcome::all().join(QLatin1String(", "))));
            next.nextOutcome = outcome;
        } else if (key == "card_wait_ms") {
            // null puts back the simulated terminal's own wait; toJson then reports
            // demoCardWaitMs.
            if (value.is_null())
                next.cardWaitMs.reset();
            else
                next.cardWaitMs = delay(value, "card_wait_ms");
        } else if (key == "lose_reply") {
            if (!value.is_null() && !value.is_array())
                refuse("lose_reply", QStringLiteral("an array of endpoint names"));
            // The list is replaced, not added to: ["pay","pay"] loses the next two pay replies,
            // and null or [] clears it. Duplicates are kept, as each entry stands for one reply.
            next.loseReply.clear();
            if (value.is_array()) {
                for (const Json &name : value)
                    next.loseReply.append(endpoint(name, "lose_reply"));
            }
        } else if (key == "lose_reply_as") {
            const QString mode = value.is_string() ? JsonRead::toQString(value.get<std::string>()) : QString();
            if (!lossModes().contains(mode))
                refuse("lose_reply_as", QStringLiteral("one of %1").arg(lossModes().join(QLatin1String(", "))));
            next.loseReplyAs = mode;
        } else if (key == "delay_ms_by") {
            if (!value.is_null() && !value.is_object())
                refuse("delay_ms_by", QStringLiteral("an object from endpoint name to milliseconds"));
            // Replaced whole as well: null or {} clears every endpoint's delay, and endpoints not
            // named lose theirs.
            next.delayMsBy.clear();
            if (value.is_object()) {
                for (const auto &[name, ms] : value.items())
                    next.delayMsBy.insert(endpoint(Json(name), "delay_ms_by"), delay(ms, "delay_ms_by"));
            }
        } else {
            // An unknown key fails the whole change, so a misspelt switch is reported rather than
            // ignored.
            throw FaultsError(QStringLiteral("unknown switch \"%1\"").arg(JsonRead::toQString(key)));
        }
    }
    return next;
}

Json StubFaults::toJson() const
{
    Json out = Json::object();
    out["latency_ms"] = latencyMs;
    out["error_share"] = errorShare;
    out["drop_share"] = dropShare;
    out["not_json_share"] = notJsonShare;
    out["terminal"] = JsonRead::toStd(terminal);
    out["kiosk_enabled"] = kioskEnabled;
    out["printer"] = JsonRead::toStd(printer);
    out["terminal_provider"] = JsonRead::toStd(terminalProvider);
    out["next_outcome"] = JsonRead::toStd(nextOutcome);
    // An unset wait is shown as the demo default rather than as null, so the output tells the wait
    // in effect.
    out["card_wait_ms"] = cardWaitMs.value_or(demoCardWaitMs);
    Json lose = Json::array();
    for (const QString &name : loseReply)
        lose.push_back(JsonRead::toStd(name));
    out["lose_reply"] = std::move(lose);
    out["lose_reply_as"] = JsonRead::toStd(loseReplyAs);
    Json delays = Json::object();
    // QMap iterates in key order, so the delays come out sorted by endpoint name.
    for (auto it = delayMsBy.cbegin(); it != delayMsBy.cend(); ++it)
        delays[JsonRead::toStd(it.key())] = it.value();
    out["delay_ms_by"] = std::move(delays);
    return out;
}
