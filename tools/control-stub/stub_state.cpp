#include "stub_state.h"

#include <QFile>
#include <QSaveFile>

namespace {

Json runningToJson(const DemoControlClient::RunningPayment &running)
{
    Json out = Json::object();
    out["outcome"] = JsonRead::toStd(running.outcome);
    out["next_step"] = running.nextStep;
    // The due time is stored in UTC with milliseconds, so a restart in another time zone reads
    // back the same instant.
    out["next_step_due"] = JsonRead::toStd(running.nextStepDue.toUTC().toString(Qt::ISODateWithMs));
    out["card_presented"] = running.cardPresented;
    return out;
}

DemoControlClient::RunningPayment runningFromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "payment");
    DemoControlClient::RunningPayment running;
    running.outcome = JsonRead::requireString(obj, "outcome");
    running.nextStep = JsonRead::requireInteger(obj, "next_step");
    // A due time that QDateTime cannot parse comes back as an invalid QDateTime, not as an error.
    running.nextStepDue = QDateTime::fromString(JsonRead::string(obj, "next_step_due"), Qt::ISODateWithMs);
    running.cardPresented = JsonRead::boolean(obj, "card_presented", false);
    return running;
}

} // namespace

Json StubState::toJson() const
{
    Json orders = Json::array();
    for (const DemoControlClient::KeptOrder &kept : demo.orders) {
        Json o = Json::object();
        o["order"] = kept.order.toJson();
        // An order with no payment under way is written as JSON null. On reading, a payment is
        // parsed only when JsonRead::object returns one.
        o["payment"] = kept.payment ? runningToJson(*kept.payment) : Json();
        orders.push_back(std::move(o));
    }
    Json d = Json::object();
    d["orders"] = std::move(orders);
    d["order_counter"] = demo.orderCounter;
    d["next_outcome"] = JsonRead::toStd(demo.nextOutcome);

    Json out = Json::object();
    out["demo"] = std::move(d);
    out["stats"] = stats.toJson();
    out["faults"] = faults.toJson();
    return out;
}

StubState StubState::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "state");
    StubState state;
    if (const Json *d = JsonRead::object(obj, "demo")) {
        if (const Json *orders = JsonRead::find(*d, "orders")) {
            if (!orders->is_array())
                throw JsonTypeError("demo: \"orders\" must be an array");
            for (const Json &o : *orders) {
                JsonRead::requireObject(o, "kept order");
                const Json *order = JsonRead::object(o, "order");
                if (!order)
                    throw JsonTypeError("kept order: \"order\" is missing");
                DemoControlClient::KeptOrder kept{Order::fromJson(*order), std::nullopt};
                if (const Json *payment = JsonRead::object(o, "payment"))
                    kept.payment = runningFromJson(*payment);
                state.demo.orders.append(kept);
            }
        } else if (const Json *order = JsonRead::object(*d, "order")) {
            // Written before orders were kept side by side: one order, its
            // payment beside it.
            DemoControlClient::KeptOrder kept{Order::fromJson(*order), std::nullopt};
            if (const Json *payment = JsonRead::object(*d, "payment"))
                kept.payment = runningFromJson(*payment);
            state.demo.orders.append(kept);
        }
        // The current value is passed as the default, so a missing counter or outcome keeps what a
        // fresh Snapshot holds.
        state.demo.orderCounter = int(JsonRead::integer(*d, "order_counter", state.demo.orderCounter));
        state.demo.nextOutcome = JsonRead::string(*d, "next_outcome", state.demo.nextOutcome);
    }
    if (const Json *stats = JsonRead::object(obj, "stats"))
        state.stats = StubStats::fromJson(*stats);
    if (const Json *faults = JsonRead::object(obj, "faults"))
        state.faults = StubFaults().merged(*faults);
    return state;
}

std::optional<StubState> StubStateFile::load(QString *error) const
{
    QFile file(m_path);
    // A missing file is not an error and `error` stays untouched. That is how a first start
    // differs from a broken file.
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(m_path, file.errorString());
        return std::nullopt;
    }
    // Any std::exception from parsing or from fromJson, JsonTypeError included, ends up in `error`
    // together with the path.
    try {
        return StubState::fromJson(JsonRead::parse(file.readAll()));
    } catch (const std::exception &failure) {
        *error = QStringLiteral("%1 is not a state file of this program: %2")
                     .arg(m_path, QString::fromUtf8(failure.what()));
        return std::nullopt;
    }
}

bool StubStateFile::save(const StubState &state, QString *error) const
{
    // QSaveFile writes to a temporary file and replaces m_path only on commit, so a failed write
    // leaves the previous state in place.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(m_path, file.errorString());
        return false;
    }
    file.write(JsonRead::dump(state.toJson()));
    file.write("\n");
    if (!file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(m_path, file.errorString());
        return false;
    }
    return true;
}
