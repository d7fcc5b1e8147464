/*
 * Builds the two cards of the profile page on a shared base. ProfilePanel gives each card a padded
 * vertical column with no spacing, which the card fills from top to bottom and ends with a
 * stretch. MembershipPanel chooses between two layouts, depending on whether a current membership
 * is given, and passes its callback to the one button that renewButton makes. VisitsPanel lists
 * one row per visit, in the order it receives them. Texts come from the Strings passed in, and no
 * card holds on to the data after it is built.
 */
#include "ui/screens/profile/profile_panels.h"

#include "core/l10n/strings.h"
#include "ui/screens/shared/page_parts.h"
#include "ui/screens/profile/profile_rules.h"
#include "ui/screens/profile/status_chip.h"
#include "ui/screens/profile/visits_bar.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/glyph_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using PageParts::label;

namespace {

// Makes the full-width button used both to buy and to renew. The click is connected with parent as
// its context, so the callback is no longer called once the panel is destroyed. The callback is
// moved into the connection.
BigButton *renewButton(const QString &text, const QString &icon, std::function<void()> onRenew, QWidget *parent)
{
    auto *button = new BigButton(text, parent);
    button->setObjectName(QStringLiteral("profileRenew"));
    button->setAccessibleName(text);
    button->setIconName(icon);
    button->setExpand(true);
    QObject::connect(button, &QPushButton::clicked, parent, std::move(onRenew));
    return button;
}

} // namespace

ProfilePanel::ProfilePanel(QWidget *parent) : SurfaceCard(&KioskPalette::surface, parent)
{
    // Padding is applied on all four sides with zero spacing, so every gap between the parts below
    // comes from an explicit addSpacing call.
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(padding, padding, padding, padding);
    m_column->setSpacing(0);
}

MembershipPanel::MembershipPanel(const std::optional<ProfileMembership> &current, const Strings &t,
                                 std::function<void()> onRenew, QWidget *parent)
    : ProfilePanel(parent)
{
    setObjectName(QStringLiteral("profileMembershipPanel"));
    QVBoxLayout *column = this->column();
    // With no membership the card shows a title, a muted line and a buy button, then returns early
    // so that none of the membership details are built.
    if (!current) {
        column->addWidget(label(t.get(QStringLiteral("profile_no_membership")), "profileNoMembership",
                                StyledLabel::role(&KioskTheme::titleLarge), this));
        column->addSpacing(6);
        column->addWidget(label(t.get(QStringLiteral("profile_no_membership_sub")), "profileNoMembershipSub",
                                StyledLabel::fixed(16, 400, &KioskPalette::muted), this));
        column->addSpacing(20);
        column->addWidget(renewButton(t.get(QStringLiteral("profile_buy_membership")),
                                      QStringLiteral("arrow_forward"), std::move(onRenew), this));
        // The trailing stretch keeps the content at the top when the card is made taller than it
        // needs, for example beside a longer visits card.
        column->addStretch(1);
        return;
    }

    // The name takes all spare width (stretch 1), which keeps the status chip at the right edge at
    // its natural size, centred on the name.
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(label(current->name, "profileMembershipName", StyledLabel::role(&KioskTheme::headlineSmall), this),
                    1);
    head->addWidget(new StatusChip(current->status, t, this), 0, Qt::AlignVCenter);
    column->addLayout(head);
    column->addSpacing(16);

    // A value of 0 days reads as the last day instead of a count. The colour switches to the
    // warning text at urgentDays or fewer: 5 days shows amber and 6 days shows the normal text.
    if (current->daysLeft) {
        const qint64 days = *current->daysLeft;
        const QString text = days == 0 ? t.get(QStringLiteral("profile_last_day"))
                                       : t.call(QStringLiteral("profile_days_left"),
                                                {{QStringLiteral("n"), QString::number(days)}});
        column->addWidget(label(text, "profileDaysLeft",
                                ProfileRules::daysUrgent(days) ? StyledLabel::fixed(34, 800, &KioskPalette::warningText)
                                                               : StyledLabel::fixed(34, 800, &KioskPalette::text),
                                this));
    }
    if (current->endDate) {
        // An end date that is no date is left out rather than shown raw.
        if (const std::optional<QDate> end = ProfileRules::endDate(*current->endDate))
            column->addWidget(label(t.call(QStringLiteral("valid_until_short"), {{QStringLiteral("date"), t.date(*end)}}),
                                    "profileValidUntil", StyledLabel::fixed(17, 400, &KioskPalette::muted), this));
    }
    // The line and the bar appear only when both numbers are known. The bar's share is left
    // divided by total: 3 of 10 fills it to 0.3, and a total of 0 leaves it empty.
    if (current->visitsTotal && current->visitsLeft) {
        column->addSpacing(16);
        column->addWidget(label(t.call(QStringLiteral("profile_visits_left"),
                                       {{QStringLiteral("n"), QString::number(*current->visitsLeft)},
                                        {QStringLiteral("total"), QString::number(*current->visitsTotal)}}),
                                "profileVisitsLeft", StyledLabel::fixed(17, 600, &KioskPalette::text), this));
        column->addSpacing(8);
        auto *bar = new VisitsBar(ProfileRules::visitsShare(*current->visitsLeft, *current->visitsTotal), this);
        bar->setObjectName(QStringLiteral("profileVisitsBar"));
        column->addWidget(bar);
    }
    // The renew button gets the same callback as the buy button in the empty case. Only one of the
    // two branches runs, so onRenew is moved exactly once.
    column->addSpacing(20);
    column->addWidget(renewButton(t.get(QStringLiteral("profile_renew")), QStringLiteral("autorenew"),
                                  std::move(onRenew), this));
    column->addStretch(1);
}

// The title is always shown. With no visits, a muted line takes the place of the list. Each visit
// becomes a row with an icon and the text from t.visit, and the row's accessible name repeats that
// text.
VisitsPanel::VisitsPanel(const QList<QDateTime> &visits, const Strings &t, QWidget *parent) : ProfilePanel(parent)
{
    setObjectName(QStringLiteral("profileVisitsPanel"));
    QVBoxLayout *column = this->column();
    column->addWidget(label(t.get(QStringLiteral("profile_last_visits")), "profileVisitsTitle",
                            StyledLabel::role(&KioskTheme::titleLarge), this));
    column->addSpacing(10);
    if (visits.isEmpty())
        column->addWidget(label(t.get(QStringLiteral("profile_no_visits")), "profileNoVisits",
                                StyledLabel::fixed(16, 400, &KioskPalette::muted), this));
    for (const QDateTime &moment : visits) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 5, 0, 5);
        row->setSpacing(10);
        row->addWidget(new GlyphLabel(QStringLiteral("login"), 20, &KioskPalette::muted, this), 0, Qt::AlignVCenter);
        auto *when = new StyledLabel(t.visit(moment), StyledLabel::fixed(16, 400, &KioskPalette::text), this);
        when->setObjectName(QStringLiteral("profileVisit"));
        when->setAccessibleName(when->text());
        row->addWidget(when, 1);
        column->addLayout(row);
    }
    // Keeps the rows at the top when this card is stretched to match the height of the membership
    // card.
    column->addStretch(1);
}
