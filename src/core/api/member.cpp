/*
 * Converts customer data to and from Control's JSON: copyWith lays the given email or photo over a
 * copy, toJson sends an identified member as its id alone, and MemberMatch reads and writes the
 * found member.
 */
#include "core/api/member.h"

using JsonRead::toStd;

MemberInput MemberInput::copyWith(const Changes &changes) const
{
    MemberInput copy = *this;
    // A field is replaced only when given; an empty string that is given does replace it.
    if (changes.email)
        copy.email = *changes.email;
    if (changes.photo)
        copy.photo = changes.photo;
    return copy;
}

MemberInput MemberInput::copyWith(std::optional<QString> email, std::optional<QString> photo) const
{
    return copyWith(Changes{.email = std::move(email), .photo = std::move(photo)});
}

Json MemberInput::toJson() const
{
    Json j = Json::object();
    // With an id, name, email, phone and agreements are not sent even when they are set.
    if (id) {
        j["id"] = *id;
    } else {
        j["name"] = toStd(name);
        j["email"] = toStd(email);
        j["phone"] = toStd(phone);
        // The agreements key is left out when the list is empty.
        if (!agreements.isEmpty()) {
            Json accepted = Json::array();
            for (const QString &agreement : agreements)
                accepted.push_back(toStd(agreement));
            j["agreements"] = std::move(accepted);
        }
    }
    if (photo)
        j["photo"] = toStd(*photo);
    return j;
}

MemberMatch MemberMatch::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "member");
    MemberMatch m;
    // id must be a JSON integer and name a string; valid_until may be missing or null.
    m.id = JsonRead::requireInteger(obj, "id");
    m.name = JsonRead::requireString(obj, "name");
    m.validUntil = JsonRead::optString(obj, "valid_until");
    return m;
}

Json MemberMatch::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["name"] = toStd(name);
    if (validUntil)
        j["valid_until"] = toStd(*validUntil);
    return j;
}
