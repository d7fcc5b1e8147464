#pragma once

#include <QString>
#include <QStringList>

class WalkingKiosk;

// The real kiosk window taken round and round its pages by objectName, as
// customers would: a whole sale from the attract page to the done page and
// home, then a member's look at their profile. One window serves every
// cycle, as one window serves a kiosk for months.
namespace Soak {

class PageCycles {
public:
    explicit PageCycles(WalkingKiosk &kiosk) : m_kiosk(kiosk) {}

    // Cycle number `n`: one sale and one profile visit, each varied by `n`,
    // in the palette and language `n` picks.
    // False, with the reason in failures(), when a page did not come.
    bool cycle(int n);

    int sales() const { return m_sales; }
    int visits() const { return m_visits; }
    const QStringList &failures() const { return m_failures; }

private:
    bool sale(int n);
    bool visit(int n);
    bool fail(const QString &what);

    WalkingKiosk &m_kiosk;
    int m_sales = 0;
    int m_visits = 0;
    QStringList m_failures;
};

} // namespace Soak
