#pragma once

#include "core/api/profile.h"
#include "ui/widgets/surface_card.h"

#include <functional>
#include <optional>

class QVBoxLayout;
class Strings;

// A card of the profile page: the surface with its thin outline and 24
// pixels of room inside.
class ProfilePanel : public SurfaceCard {
    Q_OBJECT

public:
    static constexpr int padding = 24;

    explicit ProfilePanel(QWidget *parent = nullptr);
    QVBoxLayout *column() const { return m_column; }

private:
    QVBoxLayout *m_column;
};

// The current membership: its name and status, the days left, until when it
// runs and the visits left, with a button to renew it; or, without one, an
// invitation to choose a membership. Both buttons call `onRenew`.
class MembershipPanel : public ProfilePanel {
    Q_OBJECT

public:
    MembershipPanel(const std::optional<ProfileMembership> &current, const Strings &t, std::function<void()> onRenew,
                    QWidget *parent = nullptr);
};

// The last visits as Control sent them, newest first, or a line saying there
// are none.
class VisitsPanel : public ProfilePanel {
    Q_OBJECT

public:
    VisitsPanel(const QList<QDateTime> &visits, const Strings &t, QWidget *parent = nullptr);
};
