#pragma once

#include "core/api/profile.h"
#include "ui/chrome/scaffold_page.h"

class ProfileAvatar;
class StyledLabel;
class QVBoxLayout;

// A member's own profile: who they are, their membership and how long it
// runs, their last visits, a way to renew and a few things to buy today.
// Everything it shows comes from the controller's profile and catalogue.
class ProfileScreen : public ScaffoldPage {
    Q_OBJECT

public:
    explicit ProfileScreen(KioskController &controller, QWidget *parent = nullptr);

    // Null without a profile.
    ProfileAvatar *avatar() const { return m_avatar; }

protected:
    void sync() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // What the cards below the greeting were built from; they are built
    // again only when it changes.
    struct Built {
        QString language;
        bool portrait = false;
        std::optional<MemberProfile> profile;
        QList<qint64> products;
        bool giftCard = false;
        bool operator==(const Built &) const = default;
    };
    Built wanted() const;
    void buildHeader(const MemberProfile &profile);
    void buildCards(const Built &built);

    ProfileAvatar *m_avatar = nullptr;
    StyledLabel *m_hello = nullptr;
    StyledLabel *m_name = nullptr;
    StyledLabel *m_memberCode = nullptr;
    QWidget *m_memberCodeBox = nullptr;
    QWidget *m_cards = nullptr;
    QVBoxLayout *m_column = nullptr;
    std::optional<Built> m_built;
};
