/*
 * Runs the photo step: the constructor builds the title, the camera square and four buttons, then
 * starts opening a camera in the background. Three fields drive everything shown: m_starting until
 * the open finishes, m_camera once one is held, and m_photo once a capture succeeded; sync() reads
 * them to pick what the square shows and which buttons are visible. _open() and take() are
 * coroutines that check a QPointer after each await, because the page can be destroyed while they
 * wait. use() and skip() hand the result, base64 or nothing, to the controller.
 */
#include "ui/screens/sale/photo_screen.h"

#include "core/camera/kiosk_camera.h"
#include "core/state/kiosk_controller.h"
#include "ui/screens/shared/page_parts.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/camera_square.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/wrapping_row.h"

#include <QVBoxLayout>

namespace {


} // namespace

PhotoScreen::PhotoScreen(KioskController &controller, QWidget *parent)
    : ScaffoldPage(controller, KioskScaffold::Options::forStep(controller, KioskStep::photo, {.scroll = true}), parent)
{
    followOnly(Follow::sale);
    setObjectName(QStringLiteral("photoScreen"));
    auto *column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_title = new StyledLabel(StyledLabel::role(&KioskTheme::displaySmall));
    m_title->setObjectName(QStringLiteral("photoTitle"));
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignHCenter);
    m_sub = new StyledLabel(StyledLabel::fixed(18, 400, &KioskPalette::muted));
    m_sub->setObjectName(QStringLiteral("photoSub"));
    m_sub->setWordWrap(true);
    m_sub->setAlignment(Qt::AlignHCenter);
    m_square = new CameraSquare;

    m_take = PageParts::button("photoTake", "photo_camera", false);
    m_use = PageParts::button("photoUse", "check", false);
    m_retake = PageParts::button("photoRetake", "refresh", true);
    m_skip = PageParts::button("photoSkip", nullptr, true);
    // take() is a coroutine; the lambda starts it and lets it run on its own.
    connect(m_take, &QPushButton::clicked, this, [this] { take(); });
    connect(m_use, &QPushButton::clicked, this, &PhotoScreen::use);
    connect(m_retake, &QPushButton::clicked, this, &PhotoScreen::retake);
    connect(m_skip, &QPushButton::clicked, this, &PhotoScreen::skip);
    // In the page from the start: the buttons measure themselves by its theme.
    m_buttons = new WrappingRow(14, 12, body());
    m_buttons->setObjectName(QStringLiteral("photoButtons"));
    m_buttons->setCentered(true);
    for (BigButton *b : {m_take, m_use, m_retake, m_skip})
        m_buttons->addControl(b);

    column->addSpacing(28);
    column->addWidget(m_title);
    column->addSpacing(6);
    column->addWidget(m_sub);
    column->addSpacing(26);
    column->addWidget(m_square, 0, Qt::AlignHCenter);
    column->addSpacing(26);
    column->addWidget(m_buttons);
    column->addSpacing(20);
    column->addStretch(1);

    // This first sync shows the starting state, since m_starting begins true, before _open() runs
    // up to its first await and returns to the constructor.
    sync();
    _open();
}

PhotoScreen::~PhotoScreen()
{
    // m_camera is still empty if the open has not finished; in that case _open() releases the
    // camera itself when it arrives.
    KioskCamera::release(std::move(m_camera));
}

int PhotoScreen::squareSide(QSize window, int gutter)
{
    // Portrait uses the width less both gutters, landscape half the height; then clamped to
    // 280..620. For 1080x1920 with gutter 40: 1000, clamped to 620. For 1920x1080: 540. For
    // 800x480: 240, raised to 280.
    const qreal side = window.height() > window.width() ? window.width() - 2.0 * gutter : 0.5 * window.height();
    return qBound(280, int(side), 620);
}

void PhotoScreen::resizeEvent(QResizeEvent *event)
{
    ScaffoldPage::resizeEvent(event);
    const Responsive screen = Responsive::of(this);
    m_square->setSide(squareSide(screen.size(), screen.gutter()));
}

void PhotoScreen::sync()
{
    const Strings t = controller().t();
    m_title->setText(t.get(QStringLiteral("photo_title")));
    m_sub->setText(t.get(QStringLiteral("photo_sub")));
    const Responsive screen = Responsive::of(this);
    m_square->setSide(squareSide(screen.size(), screen.gutter()));

    // First match wins: still starting, then no camera (the open gave none), then a taken picture.
    // Live is only set when not already shown, so each sync does not restart the preview.
    if (m_starting)
        m_square->showStarting(t.get(QStringLiteral("camera_starting")));
    else if (!m_camera)
        m_square->showUnavailable(t.get(QStringLiteral("camera_unavailable")));
    else if (m_photo)
        m_square->showPicture(QImage::fromData(*m_photo));
    else if (m_square->shows() != CameraSquare::Shows::live)
        m_square->showLive(m_camera->preview());

    // Take shows while live without a picture and is greyed out during a capture; Use and Retake
    // only with a picture; Skip whenever there is no picture or no camera.
    const bool live = !m_starting && m_camera;
    m_take->setVisible(live && !m_photo);
    m_take->setEnabled(!m_taking);
    m_use->setVisible(live && m_photo);
    m_retake->setVisible(live && m_photo);
    m_skip->setVisible(!live || !m_photo);
    const QList<std::pair<BigButton *, const char *>> labels{
        {m_take, "take_photo"}, {m_use, "use_photo"}, {m_retake, "retake"}, {m_skip, "skip"}};
    for (const auto &[b, key] : labels) {
        b->setLabel(t.get(QString::fromLatin1(key)));
    }
    m_buttons->updateGeometry();
}

QCoro::Task<void> PhotoScreen::_open()
{
    QPointer<PhotoScreen> self(this);
    std::shared_ptr<KioskCamera> camera = co_await KioskCamera::open(false);
    // The page went while the camera opened: the camera is released here, as nothing else holds
    // it.
    if (!self) {
        KioskCamera::release(std::move(camera));
        co_return;
    }
    m_camera = std::move(camera);
    m_starting = false;
    sync();
}

QCoro::Task<void> PhotoScreen::take()
{
    if (!m_camera || m_taking)
        co_return;
    controller().touch();
    QPointer<PhotoScreen> self(this);
    // The page's own copy: the camera lives until the picture is in, even if
    // the page goes meanwhile.
    std::shared_ptr<KioskCamera> camera = m_camera;
    m_taking = true;
    sync();
    std::optional<QByteArray> picture;
    try {
        QByteArray bytes = co_await camera->capture();
        picture = std::move(bytes);
    } catch (const std::exception &e) {
        // The page stays as it was: the customer simply taps again.
        qDebug().noquote() << QStringLiteral("camera capture: ") + QString::fromUtf8(e.what());
    } catch (...) {
        qDebug().noquote() << QStringLiteral("camera capture: unknown error");
    }
    // After the await the page may be gone, so no member is touched; the local camera copy ends
    // with the coroutine.
    if (!self)
        co_return;
    m_taking = false;
    // An empty capture counts as a failure: m_photo keeps its previous state.
    if (picture && !picture->isEmpty())
        m_photo = std::move(picture);
    sync();
}

void PhotoScreen::use()
{
    if (!m_photo)
        return;
    // Base64 is plain ASCII, so Latin-1 decoding is exact.
    controller().submitPhoto(QString::fromLatin1(m_photo->toBase64()));
}

void PhotoScreen::retake()
{
    // With the picture gone, sync() finds the square not live and switches it back to the preview.
    m_photo.reset();
    sync();
}

void PhotoScreen::skip()
{
    controller().submitPhoto(std::nullopt);
}
