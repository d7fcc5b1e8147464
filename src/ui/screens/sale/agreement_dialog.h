#pragma once

#include "core/api/catalog.h"
#include "core/time/one_shot.h"
#include "ui/widgets/modal_overlay.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class BigButton;
class HtmlText;
class KioskController;
class QScrollArea;
class StyledLabel;

// One agreement in full, over the details page: its title, its text in a
// scrolling box, then Close and I agree. A tap beside the dialog dismisses
// it; so does the sale leaving the details step (the idle time-out).
class AgreementDialog : public ModalOverlay {
    Q_OBJECT

public:
    static constexpr int widest = 760;
    static constexpr qreal tallestShare = 0.85;

    // True: agreed; false: closed; none: dismissed, or the step was left.
    static QCoro::Task<std::optional<bool>> show(QWidget *context, KioskController &controller,
                                                 const Agreement &agreement);
    // The dialog showing now in the window of `context`, if any.
    static AgreementDialog *current(QWidget *context);

    ~AgreementDialog() override;

    QScrollArea *textArea() const { return m_scroll; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Outcome = OneShot<std::optional<bool>>;
    AgreementDialog(QWidget *context, KioskController &controller, const Agreement &agreement,
                    std::shared_ptr<Outcome> outcome);

    void close(std::optional<bool> result);
    void fit();

    KioskController &m_controller;
    std::shared_ptr<Outcome> m_outcome;
    bool m_closed = false;
    StyledLabel *m_title = nullptr;
    QScrollArea *m_scroll = nullptr;
    HtmlText *m_text = nullptr;
    BigButton *m_close = nullptr;
    BigButton *m_agree = nullptr;
};
