#include "ui/media/mpv_video_widget.h"

#include "core/platform/display_awake.h"

#include "ui/media/mpv_library.h"
#include "ui/media/mpv_runtime.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>

#include <vector>

namespace {

// A header line with a line break in it would let a value write further
// headers of its own; such a header is not sent.
bool isSafeHeaderText(const QString &text)
{
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
}

} // namespace

MpvVideoWidget::MpvVideoWidget(QWidget *parent) : QOpenGLWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lib = MpvLibrary::shared();
    if (!m_lib)
        return;
    MpvRuntime::useCNumericLocale();
    m_mpv = m_lib->create();
    if (!m_mpv)
        return;
    configure();
    if (m_lib->initialize(m_mpv) < 0) {
        m_lib->terminate_destroy(m_mpv);
        m_mpv = nullptr;
        return;
    }
    m_lib->observe_property(m_mpv, 0, "dwidth", MPV_FORMAT_INT64);
    m_lib->observe_property(m_mpv, 0, "dheight", MPV_FORMAT_INT64);
    m_lib->set_wakeup_callback(m_mpv, &MpvVideoWidget::onWakeup, this);
}

MpvVideoWidget::~MpvVideoWidget()
{
    // The OpenGL context dies with the base class, after this body.
    disconnect(m_contextGone);
    releaseRenderContext();
    if (m_mpv) {
        // Clearing the callback waits for one that is running, so none can
        // reach this object once it is gone.
        m_lib->set_wakeup_callback(m_mpv, nullptr, nullptr);
        m_lib->terminate_destroy(m_mpv);
        m_mpv = nullptr;
    }
}

void MpvVideoWidget::configure()
{
    MpvRuntime::keepQuiet(*m_lib, m_mpv);
    const auto set = [this](const char *name, const char *value) { m_lib->set_option_string(m_mpv, name, value); };
    set("vo", "libmpv");
    set("hwdec", "no");
    // Probing for hardware decoders prints to the terminal past msg-level.
    set("gpu-hwdec-interop", "no");
    // A silent backdrop: no sound device is opened at all.
    set("volume", "0");
    set("mute", "yes");
    set("audio", "no");
    // The file loops inside the player (from its cache), the playlist as a
    // second line of defence; the player stays alive between files.
    set("loop-file", "inf");
    set("loop-playlist", "inf");
    set("idle", "yes");
    set("keep-open", "no");
    // No text of mpv's own over the picture; no input reaches it.
    set("osd-level", "0");
    set("input-default-bindings", "no");
    set("input-vo-keyboard", "no");
    set("input-cursor", "no");
    // Nothing else is looked for next to the video.
    set("sub-auto", "no");
    set("audio-file-auto", "no");
    set("keepaspect", "yes");
    set("background", "#000000");
}

void MpvVideoWidget::open(const QString &url, const QMap<QString, QString> &headers)
{
    m_url = url;
    if (!m_mpv)
        return;

    std::vector<QByteArray> lines;
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it) {
        if (isSafeHeaderText(it.key()) && isSafeHeaderText(it.value()))
            lines.push_back((it.key() + QStringLiteral(": ") + it.value()).toUtf8());
    }
    std::vector<mpv_node> items(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        items[i].format = MPV_FORMAT_STRING;
        items[i].u.string = lines[i].data();
    }
    mpv_node_list list{int(items.size()), items.data(), nullptr};
    mpv_node node;
    node.format = MPV_FORMAT_NODE_ARRAY;
    node.u.list = &list;
    m_lib->set_property(m_mpv, "http-header-fields", MPV_FORMAT_NODE, &node);

    // Without a render context mpv would open the file with no picture at all.
    if (m_render)
        startPlayback();
}

void MpvVideoWidget::startPlayback()
{
    if (!m_mpv || m_url.isEmpty())
        return;
    const QByteArray url = m_url.toUtf8();
    const char *command[] = {"loadfile", url.constData(), "replace", nullptr};
    m_lib->command_async(m_mpv, 0, command);
    // A looping video on a kiosk must not be put out by the screen saver.
    if (!m_awake)
        m_awake = std::make_unique<DisplayAwake>(QStringLiteral("backdrop video"));
}

bool MpvVideoWidget::keepsDisplayAwake() const
{
    return m_awake && m_awake->held();
}

void MpvVideoWidget::initializeGL()
{
    if (!m_mpv || m_render || !context())
        return;
    mpv_opengl_init_params gl{&MpvVideoWidget::glProcAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (m_lib->render_context_create(&m_render, m_mpv, params) < 0) {
        m_render = nullptr;
        return;
    }
    m_lib->render_context_set_update_callback(m_render, &MpvVideoWidget::onRenderUpdate, this);
    // Moving the widget to another window replaces its context; the renderer
    // must go with the old one and initializeGL() comes again.
    disconnect(m_contextGone);
    m_contextGone = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
                            &MpvVideoWidget::releaseRenderContext, Qt::DirectConnection);
    // A video that lost its renderer starts again on the new one.
    startPlayback();
}

void MpvVideoWidget::paintGL()
{
    if (!m_render) {
        // No renderer (or no OpenGL at all on this platform): a black surface.
        if (QOpenGLContext *gl = QOpenGLContext::currentContext()) {
            gl->functions()->glClearColor(0, 0, 0, 1);
            gl->functions()->glClear(GL_COLOR_BUFFER_BIT);
        }
        return;
    }
    const qreal ratio = devicePixelRatioF();
    mpv_opengl_fbo fbo{int(defaultFramebufferObject()), int(width() * ratio), int(height() * ratio), 0};
    // An OpenGL framebuffer starts at the bottom; mpv draws top first.
    int flipY = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    m_lib->render_context_render(m_render, params);
}

void MpvVideoWidget::releaseRenderContext()
{
    if (!m_render)
        return;
    makeCurrent();
    m_lib->render_context_set_update_callback(m_render, nullptr, nullptr);
    m_lib->render_context_free(m_render);
    m_render = nullptr;
    doneCurrent();
}

void MpvVideoWidget::onWakeup(void *self)
{
    // mpv's own thread: only hand over to the GUI thread.
    auto *widget = static_cast<MpvVideoWidget *>(self);
    QMetaObject::invokeMethod(widget, &MpvVideoWidget::drainEvents, Qt::QueuedConnection);
}

void MpvVideoWidget::onRenderUpdate(void *self)
{
    auto *widget = static_cast<MpvVideoWidget *>(self);
    QMetaObject::invokeMethod(widget, &MpvVideoWidget::onFrameReady, Qt::QueuedConnection);
}

void *MpvVideoWidget::glProcAddress(void *, const char *name)
{
    QOpenGLContext *gl = QOpenGLContext::currentContext();
    return gl ? reinterpret_cast<void *>(gl->getProcAddress(QByteArray(name))) : nullptr;
}

void MpvVideoWidget::onFrameReady()
{
    if (m_render)
        update();
}

void MpvVideoWidget::drainEvents()
{
    // A listener of videoSizeChanged may dispose of this player.
    const QPointer<MpvVideoWidget> self(this);
    while (self && m_mpv) {
        const mpv_event *event = m_lib->wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        if (event->event_id != MPV_EVENT_PROPERTY_CHANGE)
            continue;
        const auto *property = static_cast<const mpv_event_property *>(event->data);
        const qint64 value = property->format == MPV_FORMAT_INT64 ? *static_cast<const int64_t *>(property->data) : 0;
        const QByteArray name(property->name);
        if (name == "dwidth")
            m_width = value;
        else if (name == "dheight")
            m_height = value;
        const QSize size = m_width > 0 && m_height > 0 ? QSize(int(m_width), int(m_height)) : QSize();
        if (size != m_videoSize) {
            m_videoSize = size;
            Q_EMIT videoSizeChanged(size);
        }
    }
}
