#pragma once

#include "core/api/catalog.h"
#include "core/api/json_read.h"
#include "core/api/member_table.h"
#include "core/api/appearance.h"

#include <QString>

// What the cloud portal publishes for a gym's kiosk preview: its look, its
// catalogue, a few members to look up and codes to try.
struct PreviewData {
    Appearance config;
    Catalog catalog;
    MemberTable members;       // every lookup key (lower case) of every member
    CodeTable coupons;         // code as the portal wrote it → percent off
    CodeTable giftCardCodes;   // code as the portal wrote it → balance in minor units

    // Fails with JsonTypeError on a missing required key or a wrong JSON type.
    static PreviewData fromJson(const Json &obj);
    // The text of a reply (or of its stored copy); it must be a JSON object.
    static PreviewData fromText(const QString &text);
};
