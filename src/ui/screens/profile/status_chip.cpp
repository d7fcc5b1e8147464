/*
 * Makes the status pill: its colour comes from ProfileRules::statusColor, its text from the key
 * for that status, and that text also serves as its accessible name.
 */
#include "ui/screens/profile/status_chip.h"

#include "core/l10n/strings.h"
#include "ui/screens/profile/profile_rules.h"

StatusChip::StatusChip(const QString &status, const Strings &t, QWidget *parent)
    : TintedPill(ProfileRules::statusColor(status), 14, 700, parent)
{
    setObjectName(QStringLiteral("profileStatusChip"));
    setContentsMargins(12, 6, 12, 6);
    setText(t.get(QStringLiteral("profile_status_") + status));
    setAccessibleName(text());
}
