#pragma once

#include "ui/widgets/tinted_pill.h"

class Strings;

// A membership's status as a pill in its colour: green when active, the
// primary colour when frozen, amber otherwise; the text is the status's
// translation ("profile_status_" and the status), or the key itself for a
// status the kiosk has no words for.
class StatusChip : public TintedPill {
    Q_OBJECT

public:
    StatusChip(const QString &status, const Strings &t, QWidget *parent = nullptr);
};
