#pragma once

#include "core/api/catalog.h"

#include <QAbstractButton>
#include <QVariantAnimation>
#include <QWidget>

class StyledLabel;

// The square a customer ticks to accept an agreement: primary with a check
// when ticked, red-edged while a tick is missing; it glides between looks.
class TickBox : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 34;
    static constexpr int animationMs = 120;

    explicit TickBox(QWidget *parent = nullptr);
    void setState(bool ticked, bool showError);
    bool ticked() const { return m_ticked; }
    bool showsError() const { return m_error; }
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Look {
        QColor fill;
        QColor outline;
    };
    Look look() const;

    bool m_ticked = false;
    bool m_error = false;
    Look m_from;
    QVariantAnimation m_change;
};

// One agreement on the details page: "I agree to the" with the tick box
// (a tap toggles), the agreement's title as a link (a tap opens it), and
// "Tick this to continue." under them while a missing tick is shown.
class AgreementTick : public QWidget {
    Q_OBJECT

public:
    explicit AgreementTick(const Agreement &agreement, QWidget *parent = nullptr);

    const Agreement &agreement() const { return m_agreement; }
    void setTexts(const QString &agreeTo, const QString &required);
    void setState(bool ticked, bool showError);
    TickBox *box() const { return m_box; }
    QAbstractButton *toggleArea() const { return m_toggle; }
    QAbstractButton *readLink() const { return m_read; }
    bool errorShown() const;

Q_SIGNALS:
    void toggled();
    void readRequested();

private:
    Agreement m_agreement;
    QAbstractButton *m_toggle = nullptr;
    QAbstractButton *m_read = nullptr;
    TickBox *m_box = nullptr;
    StyledLabel *m_agreeTo = nullptr;
    StyledLabel *m_title = nullptr;
    StyledLabel *m_required = nullptr;
};
