/*
 * Shows a camera dialog over a window and answers, through a one-shot outcome, with the text of
 * the first QR code read, or with none. show() builds the dialog around a shared outcome, starts
 * _open() and waits on the outcome. _open() arms the timeout and opens the camera, then hands over
 * to _captureLoop() unless the camera reports that it streams luminance. _close() settles the
 * outcome, releases the camera and schedules deletion, and the destructor settles it with none.
 * After every co_await the code checks, through a QPointer and m_closed, that the dialog still
 * lives and is open before it goes on.
 */
#include "ui/widgets/camera_qr_scanner.h"

#include "core/camera/kiosk_camera.h"
#include "core/camera/qr_decoder.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/camera_square.h"

#include <QCoro/QCoroFuture>
#include <QVBoxLayout>

QCoro::Task<std::optional<QString>> CameraQrScanner::show(QWidget *context, Surroundings surroundings)
{
    // Outlives the dialog, so that a dialog destroyed with its window still
    // answers (with none).
    auto outcome = std::make_shared<Outcome>();
    auto *dialog = new CameraQrScanner(context, std::move(surroundings), outcome);
    // The static show() hides QWidget::show(), so the widget's own show has to be named.
    dialog->QWidget::show();
    dialog->setFocus();
    // Started without being awaited: the task runs on by itself, and its result reaches show()
    // only through the outcome.
    dialog->_open();
    // Settled by _close() with the text or none, or by the destructor with none.
    std::optional<QString> text = co_await outcome->future();
    co_return text;
}

CameraQrScanner *CameraQrScanner::current(QWidget *context)
{
    if (!context)
        return nullptr;
    // A dialog closed but not yet deleted is still a child of the window; m_closed is what skips
    // it.
    const QList<CameraQrScanner *> open = context->window()->findChildren<CameraQrScanner *>();
    for (CameraQrScanner *dialog : open)
        if (!dialog->m_closed)
            return dialog;
    return nullptr;
}

CameraQrScanner::CameraQrScanner(QWidget *context, Surroundings surroundings, std::shared_ptr<Outcome> outcome)
    : ModalOverlay(context), m_surroundings(std::move(surroundings)), m_outcome(std::move(outcome))
{
    setObjectName(QStringLiteral("cameraQrScanner"));

    m_title = new StyledLabel(StyledLabel::role(&KioskTheme::headlineSmall), card());
    m_title->setObjectName(QStringLiteral("cameraScanTitle"));
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignCenter);
    m_sub = new StyledLabel(StyledLabel::fixed(16, 400, &KioskPalette::muted), card());
    m_sub->setObjectName(QStringLiteral("cameraScanSub"));
    m_sub->setWordWrap(true);
    m_sub->setAlignment(Qt::AlignCenter);
    m_square = new CameraSquare(card());
    m_square->setAimingFrame(true);
    m_cancel = new BigButton(QString(), card());
    m_cancel->setObjectName(QStringLiteral("cameraScanCancel"));
    m_cancel->setIconName(QStringLiteral("close"));
    m_cancel->setOutlined(true);
    connect(m_cancel, &QPushButton::clicked, this, [this] { _close(std::nullopt); });

    content()->addWidget(m_title);
    content()->addSpacing(8);
    content()->addWidget(m_sub);
    content()->addSpacing(22);
    content()->addWidget(m_square, 0, Qt::AlignHCenter);
    content()->addSpacing(22);
    content()->addWidget(m_cancel, 0, Qt::AlignHCenter);
    connect(this, &ModalOverlay::roomChanged, this, &CameraQrScanner::sync);
    m_surroundings.onChange(this, [this] { sync(); });
    sync();
}

CameraQrScanner::~CameraQrScanner()
{
    // Set first so that a coroutine resuming during teardown stops, and the camera is released
    // even when _close() never ran.
    m_closed = true;
    m_timeout.cancel();
    KioskCamera::release(std::move(m_camera));
    m_outcome->settle(std::nullopt);
}

int CameraQrScanner::squareSide() const
{
    const QSize window = parentWidget() ? parentWidget()->size() : size();
    // Seventy per cent of the window's shorter side, held to 260 to 560: a 1080 by 1920 window
    // gives 756, so 560.
    int side = qBound(260, int(0.7 * qMin(window.width(), window.height())), 560);
    // On a small screen the square gives way, so that the title and Cancel
    // stay on screen.
    const int width = room().width();
    // These spacings (8, 22, 22) must match the ones the constructor adds to the content layout.
    const int rest = m_title->heightForWidth(width) + 8 + m_sub->heightForWidth(width) + 22 + 22 +
                     m_cancel->sizeHint().height();
    // Never below 120, even when the room left for it is smaller.
    return qMax(120, std::min({side, room().height() - rest, width}));
}

// Runs at construction, whenever the overlay's room or the texts change, and once the camera has
// opened.
void CameraQrScanner::sync()
{
    const Strings t = m_surroundings.texts();
    m_title->setText(t.get(QStringLiteral("camera_scan_title")));
    m_sub->setText(t.get(QStringLiteral("camera_scan_sub")));
    m_cancel->setLabel(t.get(QStringLiteral("cancel")));

    const int side = squareSide();
    m_square->setSide(side);
    // As wide as the square or the title, whichever is wider, within the window.
    const int textWidth = qMax(m_title->sizeHint().width(), m_sub->sizeHint().width());
    // With side 400 and text 700 wide: min(700, 560) is 560, max(400, 560) is 560, then the room's
    // width caps it, and padding is added on both sides.
    card()->setFixedWidth(qMin(qMax(side, qMin(textWidth, side + 160)), room().width()) + 2 * padding);

    // The order matters: while opening the square says so; with no camera it shows unavailable;
    // showLive() is called only once, so a re-sync does not reconnect the preview.
    if (m_starting)
        m_square->showStarting(t.get(QStringLiteral("camera_starting")));
    else if (!m_camera)
        m_square->showUnavailable(t.get(QStringLiteral("camera_unavailable")));
    else if (m_square->shows() != CameraSquare::Shows::live)
        m_square->showLive(m_camera->preview());
}

QCoro::Task<void> CameraQrScanner::_open()
{
    QPointer<CameraQrScanner> self(this);
    m_timeout = m_surroundings.clock.singleShot(timeoutMs, [this] { _close(std::nullopt); });
    std::shared_ptr<KioskCamera> camera = co_await KioskCamera::open(true);
    // The dialog may have gone or closed while the camera opened; nobody else would release that
    // camera.
    if (!self || self->m_closed) {
        KioskCamera::release(std::move(camera));
        co_return;
    }
    m_camera = camera;
    m_starting = false;
    sync();
    if (!camera)
        co_return;
    // A camera that streams luminance gets no capture loop.
    const bool streams = co_await camera->streamLuminance();
    if (!self || self->m_closed || streams)
        co_return;
    co_await _captureLoop(self, camera, m_surroundings.clock);
}

// Static and given a QPointer, so nothing is read through a destroyed dialog; the shared camera
// stays alive for a capture in progress.
QCoro::Task<void> CameraQrScanner::_captureLoop(QPointer<CameraQrScanner> self, std::shared_ptr<KioskCamera> camera,
                                                Scheduler &scheduler)
{
    while (self && !self->m_closed) {
        QString failure;
        try {
            const QByteArray picture = co_await camera->capture();
            if (!self || self->m_closed)
                break;
            // A camera that hands over nothing would otherwise be asked again
            // at once, over and over, without the screen getting a turn.
            if (picture.isEmpty())
                throw std::runtime_error("the camera gave an empty picture");
            const std::optional<QrDecoder::Reading> reading = co_await QrDecoder::decodeInBackground(picture);
            if (!self || self->m_closed)
                break;
            self->m_surroundings.stillThere();
            // A reading that is blank after trimming counts as no code, and the loop takes the
            // next picture.
            const QString text = reading ? reading->text.trimmed() : QString();
            if (!text.isEmpty()) {
                self->_close(text);
                break;
            }
            // A picture read without a code goes straight to the next one, without the retry
            // pause.
            continue;
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        } catch (...) {
            failure = QStringLiteral("unknown error");
        }
        // Closing the dialog ends a picture in progress with an error; that
        // one says nothing.
        if (!self || self->m_closed)
            break;
        // Logged, then a 500 ms pause before the next try.
        qDebug().noquote() << QStringLiteral("camera capture: ") + failure;
        co_await scheduler.sleep(retryPauseMs);
    }
}

void CameraQrScanner::_close(std::optional<QString> text)
{
    // A second close, from Cancel, the timeout or a code, does nothing.
    if (m_closed)
        return;
    m_closed = true;
    m_timeout.cancel();
    KioskCamera::release(std::move(m_camera));
    m_outcome->settle(std::move(text));
    hide();
    // Deleted later, not at once: the caller, a button's click or the capture coroutine, is still
    // on the stack.
    deleteLater();
}

