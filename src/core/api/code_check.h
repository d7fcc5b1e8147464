#pragma once

#include "core/api/json_read.h"

#include <QString>

// Control's answer to a coupon or gift card code. A refused code is an answer
// (`ok` false, with Control's reason in `message`), not a failure.
struct CodeCheck {
    bool ok = true; // a reply without "ok" counts as accepted
    QString kind;   // "coupon" or "gift_card"
    QString code;   // as Control keeps it
    QString label;  // the summary's discount row
    qint64 discount = 0;
    QString message; // why the code was refused

    static CodeCheck fromJson(const Json &obj);
    static CodeCheck refused(QString message);
    Json toJson() const;

    bool operator==(const CodeCheck &) const = default;
};
