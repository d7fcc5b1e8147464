#pragma once

#include "core/l10n/strings.h"
#include "core/time/one_shot.h"
#include "core/time/scheduler.h"
#include "ui/widgets/modal_overlay.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class BigButton;
class CameraSquare;
class KioskCamera;
class StyledLabel;

// The dialog in which a member holds the member app's QR code up to the
// camera. It takes still pictures one after another, reads each on the
// decoding worker and closes with the first code's text. Cancel, or a minute
// without a code, closes it with none.
class CameraQrScanner : public ModalOverlay {
    Q_OBJECT

public:
    static constexpr qint64 timeoutMs = 60'000;
    static constexpr qint64 retryPauseMs = 500;

    // What the dialog needs of the kiosk around it.
    struct Surroundings {
        // Times the dialog out.
        Scheduler &clock;
        // The dialog's texts, in the language of the moment.
        std::function<Strings()> texts;
        // A picture was read: the customer is still there.
        std::function<void()> stillThere;
        // Calls `then`, for as long as `receiver` lives, whenever the texts
        // may read differently.
        std::function<void(QObject *receiver, std::function<void()> then)> onChange;
    };

    // Shows the dialog over the window of `context` and waits for it to close.
    static QCoro::Task<std::optional<QString>> show(QWidget *context, Surroundings surroundings);

    ~CameraQrScanner() override;

    // The dialog showing now in the window of `context`, if any (for tests).
    static CameraQrScanner *current(QWidget *context);

    bool starting() const { return m_starting; }
    bool closed() const { return m_closed; }
    CameraSquare *square() const { return m_square; }

private:
    using Outcome = OneShot<std::optional<QString>>;
    CameraQrScanner(QWidget *context, Surroundings surroundings, std::shared_ptr<Outcome> outcome);

    QCoro::Task<void> _open();
    static QCoro::Task<void> _captureLoop(QPointer<CameraQrScanner> self, std::shared_ptr<KioskCamera> camera,
                                          Scheduler &scheduler);
    void _close(std::optional<QString> text);
    void sync();
    int squareSide() const;

    Surroundings m_surroundings;
    std::shared_ptr<Outcome> m_outcome;
    std::shared_ptr<KioskCamera> m_camera;
    bool m_starting = true;
    bool m_closed = false;
    TimerHandle m_timeout;

    StyledLabel *m_title = nullptr;
    StyledLabel *m_sub = nullptr;
    CameraSquare *m_square = nullptr;
    BigButton *m_cancel = nullptr;
};
