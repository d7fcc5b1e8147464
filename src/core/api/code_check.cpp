/*
 * Turns Control's JSON answer to a coupon or gift card code into a CodeCheck and back, and builds
 * a refusal on the kiosk's own side. fromJson fails on anything but an object, and toJson writes
 * every field.
 */
#include "core/api/code_check.h"

CodeCheck CodeCheck::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "code check");
    CodeCheck check;
    check.ok = JsonRead::boolean(obj, "ok", true);
    check.kind = JsonRead::string(obj, "kind");
    check.code = JsonRead::string(obj, "code");
    check.label = JsonRead::string(obj, "label");
    // A reply without "discount" gives no discount rather than failing.
    check.discount = JsonRead::integer(obj, "discount", 0);
    check.message = JsonRead::string(obj, "message");
    return check;
}

// Only ok and message are set; kind, code and label stay empty and the discount stays 0.
CodeCheck CodeCheck::refused(QString message)
{
    CodeCheck check;
    check.ok = false;
    check.message = std::move(message);
    return check;
}

Json CodeCheck::toJson() const
{
    Json obj = Json::object();
    obj["ok"] = ok;
    obj["kind"] = JsonRead::toStd(kind);
    obj["code"] = JsonRead::toStd(code);
    obj["label"] = JsonRead::toStd(label);
    obj["discount"] = discount;
    obj["message"] = JsonRead::toStd(message);
    return obj;
}
