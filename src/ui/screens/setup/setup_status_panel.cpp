/*
 * Turns the controller's current state into six labelled lines of plain text and shows them in a
 * two-column grid. rows() is the one source of that text: the constructor calls it once to lay out
 * a muted label and a word-wrapped value per row, keeping the value labels in row order, and
 * sync() calls it again and writes into those labels by index. Both rely on rows() giving the same
 * labels in the same order each time.
 */
#include "ui/screens/setup/setup_status_panel.h"

#include "core/state/kiosk_controller.h"
#include "ui/theming/styled_label.h"

#include <QGridLayout>

namespace {

// Without health data Control counts as not reached; with it the line gives the version, then
// whether the platform is reachable, as in "v<version>, platform unreachable".
QString controlWords(const std::optional<ControlHealth> &health)
{
    if (!health)
        return QStringLiteral("not reached");
    return QStringLiteral("v") + health->version + QStringLiteral(", platform ")
           + (health->platformReachable ? QStringLiteral("reachable") : QStringLiteral("unreachable"));
}

QString printerWords(const std::optional<ControlHealth> &health)
{
    if (!health)
        return QStringLiteral("—");
    QString words = health->printer;
    // An absent or empty detail adds nothing: printer "ready" with detail "paper low" gives "ready
    // · paper low", and with an empty detail just "ready".
    if (health->printerDetail && !health->printerDetail->isEmpty())
        words += QStringLiteral(" · ") + *health->printerDetail;
    return words;
}

QString catalogWords(const Catalog &catalog)
{
    // Memberships are always counted, even at zero, while products appear only when there are
    // some. For example, 3 memberships, no products, codes on and a demo catalogue give "3
    // memberships, codes (demo)".
    QStringList parts{QString::number(catalog.memberships.size()) + QStringLiteral(" memberships")};
    if (!catalog.products.isEmpty())
        parts << QString::number(catalog.products.size()) + QStringLiteral(" products");
    if (catalog.giftCards.enabled)
        parts << QStringLiteral("gift cards");
    if (catalog.codesEnabled)
        parts << QStringLiteral("codes");
    QString words = parts.join(QStringLiteral(", "));
    if (catalog.demo)
        words += QStringLiteral(" (demo)");
    return words;
}

QString designWords(const Appearance &appearance)
{
    // The brightness as Control sent it, before the kiosk's own switch.
    QString words = (appearance.brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                    + QStringLiteral(" · ") + appearance.language + QStringLiteral(" · backdrop ")
                    + appearance.backgroundMode;
    if (appearance.cameraEnabled)
        words += QStringLiteral(" · camera");
    return words;
}

} // namespace

QList<QPair<QString, QString>> SetupStatusPanel::rows(const KioskController &c)
{
    // When there is a service message, it follows the state name after a middle dot.
    QString service = serviceStateName(c.serviceState());
    if (!c.serviceMessage().isEmpty())
        service += QStringLiteral(" · ") + c.serviceMessage();
    return {
        {QStringLiteral("Service"), service},
        {QStringLiteral("Control"), controlWords(c.health())},
        {QStringLiteral("Terminal"), c.health() ? c.health()->terminal : QStringLiteral("—")},
        {QStringLiteral("Printer"), printerWords(c.health())},
        {QStringLiteral("Catalogue"), catalogWords(c.catalog())},
        {QStringLiteral("Design"), designWords(c.appearance())},
    };
}

SetupStatusPanel::SetupStatusPanel(KioskController &controller, QWidget *parent)
    : SurfaceCard(&KioskPalette::surface, parent), m_controller(controller)
{
    setObjectName(QStringLiteral("setupStatus"));
    setAccessibleName(QStringLiteral("Status"));
    auto *grid = new QGridLayout(this);
    // 18 pixels inside the card and 4 above and below every row.
    grid->setContentsMargins(18, 22, 18, 22);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(8);
    // The column and each label are both held at labelWidth, so every value starts at the same x
    // whatever the label's length.
    grid->setColumnMinimumWidth(0, labelWidth);
    grid->setColumnStretch(1, 1);
    const auto all = rows(controller);
    for (int i = 0; i < all.size(); ++i) {
        auto *label = new StyledLabel(all[i].first, StyledLabel::fixed(14, 600, &KioskPalette::muted), this);
        label->setFixedWidth(labelWidth);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto *value = new StyledLabel(StyledLabel::fixed(14, 400, &KioskPalette::text), this);
        // Each value gets a name built from its row label, such as "setupStatusPrinter", so it can
        // be found by name.
        value->setObjectName(QStringLiteral("setupStatus") + all[i].first);
        value->setWordWrap(true);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(label, i, 0, Qt::AlignTop);
        grid->addWidget(value, i, 1);
        m_values << value;
    }
    // The value labels are created empty, so this first sync fills them.
    sync();
}

QStringList SetupStatusPanel::values() const
{
    QStringList shown;
    for (const StyledLabel *value : m_values)
        shown << value->text();
    return shown;
}

void SetupStatusPanel::sync()
{
    const auto all = rows(m_controller);
    // Bounded by both lists, so a change in the number of rows cannot index past the labels built
    // in the constructor.
    for (int i = 0; i < all.size() && i < m_values.size(); ++i) {
        // Only changed rows are rewritten, and the accessible name is refreshed with the text as
        // label plus value, such as "Printer: ready".
        if (m_values[i]->text() != all[i].second) {
            m_values[i]->setText(all[i].second);
            m_values[i]->setAccessibleName(all[i].first + QStringLiteral(": ") + all[i].second);
        }
    }
}
