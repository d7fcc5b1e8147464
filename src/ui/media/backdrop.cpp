/*
 * Paints the page background as a photo slideshow or a video surface, with a scrim over the media
 * and an optional content widget on top. _setup() runs at construction and on each controller
 * change: it takes a copy of the appearance, restarts the slide timer, starts or disposes the
 * video surface, trims the image cache to the current photos and shows the current photo. Photos
 * are fetched asynchronously into a cache keyed by asset URL. present() keeps the outgoing slide
 * in m_previous while m_fade drives m_fadeProgress from 0 to 1, and paintEvent() blends the two.
 * stackLayers() keeps the video at the bottom, then the scrim, then the content.
 */
#include "ui/media/backdrop.h"

#include "ui/media/backdrop_scrim.h"
#include "ui/media/mpv_runtime.h"
#include "ui/media/mpv_video_widget.h"
#include "core/state/kiosk_controller.h"

#include <QPainter>
#include <QUrl>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr int crossFadeMs = 1200;
// Clamp bounds for the slide period: an interval of 1 runs every 3 seconds, and one of 600 runs
// every 120.
constexpr qint64 shortestSlideSeconds = 3;
constexpr qint64 longestSlideSeconds = 120;

} // namespace

Backdrop::Backdrop(KioskController &controller, Scheduler &scheduler, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("backdrop"));
    m_scrim = new BackdropScrim(this);
    m_scrim->setObjectName(QStringLiteral("backdropScrim"));
    m_scrim->hide();

    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(crossFadeMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_fadeProgress = value.toReal();
        update();
    });
    // Pins progress at exactly 1 and drops the outgoing slide's image, so paintEvent() draws only
    // the shown slide.
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        m_fadeProgress = 1.0;
        m_previous = {};
        update();
    });

    connect(&controller, &KioskController::changed, this, &Backdrop::_setup);
    _setup();
}

Backdrop::~Backdrop()
{
    // The periodic callback captures this, so it is cancelled before the members go.
    m_slideTimer.cancel();
    disposePlayer();
}

void Backdrop::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    // The replaced content widget is deleted here; a null argument only removes the old one.
    delete m_content.data();
    m_content = content;
    if (!content)
        return;
    content->setParent(this);
    content->setGeometry(rect());
    content->show();
    stackLayers();
}

QString Backdrop::currentPhotoName() const
{
    if (!showsPhotos())
        return {};
    const QList<QString> &photos = m_appearance.backgroundPhotos;
    // The modulo keeps an index left over from a longer list in range: index 5 with 3 photos shows
    // the photo at index 2. showsPhotos() ensures the list is not empty.
    return photos.at(m_index % photos.size());
}

QString Backdrop::shownPhotoName() const
{
    return m_shown.image.isNull() ? QString() : m_shown.name;
}

bool Backdrop::crossFading() const
{
    return m_fade->state() == QAbstractAnimation::Running;
}

bool Backdrop::hasMedia() const
{
    return showsPhotos() || m_surface;
}

bool Backdrop::showsPhotos() const
{
    return m_appearance.backgroundMode == u"photos" && !m_appearance.backgroundPhotos.isEmpty();
}

void Backdrop::_setup()
{
    // Taken once: the slideshow wraps by the photos of this appearance.
    m_appearance = m_controller.appearance();
    const Appearance &a = m_appearance;

    // Every set-up restarts the slideshow, so its period counts from here.
    m_slideTimer.cancel();
    // A single photo has nothing to change to, so it gets no timer.
    if (a.backgroundMode == u"photos" && a.backgroundPhotos.size() >= 2) {
        const qint64 seconds = std::clamp(a.backgroundInterval, shortestSlideSeconds, longestSlideSeconds);
        m_slideTimer = m_scheduler.periodic(seconds * 1000, [this] { nextSlide(); });
    }

    if (a.backgroundMode == u"video" && !a.backgroundVideo.isEmpty()) {
        const QString url = m_controller.assetUrl(a.backgroundVideo);
        // The same video keeps playing; only a new address starts over.
        if (m_videoUrl != url) {
            disposePlayer();
            m_videoUrl = url;
            createPlayer(url);
        }
    } else if (m_surface) {
        disposePlayer();
    }

    if (showsPhotos()) {
        // Photos that left the appearance are not kept.
        QSet<QString> wanted;
        for (const QString &name : a.backgroundPhotos)
            wanted.insert(m_controller.assetUrl(name));
        for (auto it = m_images.begin(); it != m_images.end();)
            it = wanted.contains(it.key()) ? std::next(it) : m_images.erase(it);
        showCurrentPhoto();
    } else {
        clearPhotos();
    }

    // The scrim only covers media; with none, the parent's background stays as it is.
    m_scrim->setVisible(hasMedia());
    stackLayers();
    update();
}

void Backdrop::nextSlide()
{
    // A hidden backdrop does not advance, but the timer keeps its period.
    if (!isVisible())
        return;
    // With 3 photos the index goes 0, 1, 2 and back to 0.
    m_index = (m_index + 1) % int(m_appearance.backgroundPhotos.size());
    showCurrentPhoto();
}

void Backdrop::showCurrentPhoto()
{
    const QString name = currentPhotoName();
    const QString url = m_controller.assetUrl(name);
    if (m_shown.name == name && m_shown.url == url)
        return;
    const auto cached = m_images.constFind(url);
    if (cached != m_images.constEnd()) {
        present(name, url, *cached);
        return;
    }
    // Until it arrives, the photo on screen stays.
    if (!m_loading.contains(url)) {
        // The in-flight set stops a second fetch of the same address while the first is pending.
        m_loading.insert(url);
        fetchPhoto(name, url, headersFor(url));
    }
}

QCoro::Task<void> Backdrop::fetchPhoto(QString name, QString url, QMap<QString, QString> headers)
{
    // The backdrop can be destroyed during the await; the guard ends the coroutine without
    // touching members.
    const QPointer<Backdrop> self(this);
    const QImage image = co_await m_loader.load(url, std::move(headers));
    if (!self)
        co_return;
    m_loading.remove(url);
    // Kept while the appearance still has it, also when the slideshow moved
    // on meanwhile: it comes round again.
    const bool current = m_appearance.backgroundMode == u"photos" && m_appearance.backgroundPhotos.contains(name)
                         && m_controller.assetUrl(name) == url;
    if (!image.isNull() && current)
        m_images.insert(url, image);
    if (current && currentPhotoName() == name)
        present(name, url, image); // a photo that failed shows nothing
}

void Backdrop::present(const QString &name, const QString &url, const QImage &image)
{
    if (m_shown.name == name) {
        // The same photo (new address or a retry): no cross-fade.
        m_shown = Slide{name, url, image, {}};
        update();
        return;
    }
    m_fade->stop();
    // Mid-fade, what is on screen is mostly the newer photo: it fades out.
    m_previous = std::move(m_shown);
    m_shown = Slide{name, url, image, {}};
    // The new slide starts fully transparent over the outgoing one.
    m_fadeProgress = 0.0;
    m_fade->start();
    update();
}

void Backdrop::clearPhotos()
{
    m_fade->stop();
    m_fadeProgress = 1.0;
    m_shown = {};
    m_previous = {};
    m_images.clear();
}

void Backdrop::paintEvent(QPaintEvent *)
{
    // Without media the parent's background shows through.
    if (!showsPhotos())
        return;
    QPainter painter(this);
    if (m_fadeProgress >= 1.0) {
        drawSlide(painter, m_shown, 1.0);
    } else if (m_shown.image.isNull()) {
        drawSlide(painter, m_previous, 1.0 - m_fadeProgress);
    } else {
        // The outgoing slide stays fully opaque underneath while the new one fades in on top.
        drawSlide(painter, m_previous, 1.0);
        drawSlide(painter, m_shown, m_fadeProgress);
    }
}

void Backdrop::drawSlide(QPainter &painter, Slide &slide, qreal opacity)
{
    if (slide.image.isNull() || opacity <= 0.0 || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = devicePixelRatioF();
    // The target is in device pixels: a 1080 x 1920 widget at ratio 2 gives 2160 x 3840.
    const QSize target = (QSizeF(size()) * ratio).toSize();
    // Scaled once per size: a 1200 ms fade redraws many times.
    const QSize covering = slide.image.size().scaled(target, Qt::KeepAspectRatioByExpanding);
    // The cover is cached in the slide, which is why the slide is passed by non-const reference. A
    // resize changes the size, and the cover is rebuilt at the next paint.
    if (slide.cover.isNull() || slide.cover.size() != covering) {
        slide.cover = QPixmap::fromImage(
            slide.image.scaled(covering, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        slide.cover.setDevicePixelRatio(ratio);
    }
    const QSizeF drawn = QSizeF(slide.cover.size()) / ratio;
    const QPointF origin((width() - drawn.width()) / 2.0, (height() - drawn.height()) / 2.0);
    painter.setOpacity(opacity);
    painter.drawPixmap(origin, slide.cover);
    painter.setOpacity(1.0);
}

void Backdrop::resizeEvent(QResizeEvent *)
{
    const QRect area = rect();
    m_scrim->setGeometry(area);
    if (m_surface)
        m_surface->setGeometry(area);
    if (m_content)
        m_content->setGeometry(area);
}

void Backdrop::createPlayer(const QString &url)
{
    // When MpvRuntime::canRender() is false, a black widget that lets mouse events through takes
    // the video's layer instead, so stacking and geometry stay the same.
    if (MpvRuntime::canRender()) {
        m_player = new MpvVideoWidget(this);
        m_surface = m_player;
    } else {
        m_surface = new QWidget(this);
        m_surface->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_surface->setAutoFillBackground(true);
        QPalette black = m_surface->palette();
        black.setColor(QPalette::Window, Qt::black);
        m_surface->setPalette(black);
    }
    m_surface->setObjectName(QStringLiteral("backdropVideo"));
    m_surface->setGeometry(rect());
    m_surface->show();
    if (m_player)
        m_player->open(url, headersFor(url));
}

void Backdrop::disposePlayer()
{
    // The address is cleared as well, so the next set-up with the same video creates a new player.
    m_videoUrl.reset();
    // m_player is the same object as m_surface when it exists, so deleting the surface also frees
    // it; here it is only nulled.
    m_player = nullptr;
    // Deleted now, not later: the renderer is freed while its context exists.
    delete m_surface;
    m_surface = nullptr;
}

QMap<QString, QString> Backdrop::headersFor(const QString &url) const
{
    // The kiosk's credentials go only to Control itself, never to another
    // host that a photo or video name points at.
    if (!sameOrigin(QUrl(url), QUrl(m_controller.settings().controlUrl)))
        return {};
    return m_controller.assetHeaders();
}

void Backdrop::stackLayers()
{
    // The video goes to the bottom, the scrim above it, and the content above both.
    if (m_surface)
        m_surface->lower();
    m_scrim->raise();
    if (m_content)
        m_content->raise();
}
