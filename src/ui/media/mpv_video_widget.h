#pragma once

#include "core/platform/display_awake.h"

#include <memory>

#include <QMap>
#include <QOpenGLWidget>
#include <QSize>
#include <QString>

struct mpv_handle;
struct mpv_render_context;
struct MpvLibrary;

// A libmpv player drawn into an OpenGL widget: muted, looping endlessly,
// without on-screen controls, the picture fitted with black bars. Widgets
// placed over it draw on top of the video.
//
// mpv never logs: the address it plays may carry the kiosk token in its query.
class MpvVideoWidget : public QOpenGLWidget {
    Q_OBJECT

public:
    explicit MpvVideoWidget(QWidget *parent = nullptr);
    ~MpvVideoWidget() override;

    // Plays `url`, sending `headers` ("Name" → "value") with every request.
    // Playback starts as soon as the widget has its OpenGL surface.
    void open(const QString &url, const QMap<QString, QString> &headers);

    // The address last given to open(); empty before.
    QString loadedUrl() const { return m_url; }
    // The picture size of the playing video; invalid until it is known.
    QSize videoSize() const { return m_videoSize; }
    // False when libmpv could not be opened or could not create a player;
    // the widget then stays black.
    bool hasPlayer() const { return m_mpv != nullptr; }
    // Whether the platform holds the display awake for this playback.
    bool keepsDisplayAwake() const;

Q_SIGNALS:
    void videoSizeChanged(QSize size);

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    static void onWakeup(void *self);
    static void onRenderUpdate(void *self);
    static void *glProcAddress(void *unused, const char *name);

    void configure();
    void startPlayback();
    void drainEvents();
    void onFrameReady();
    void releaseRenderContext();

    const MpvLibrary *m_lib = nullptr;
    mpv_handle *m_mpv = nullptr;
    mpv_render_context *m_render = nullptr;
    QString m_url;
    qint64 m_width = 0;
    qint64 m_height = 0;
    QSize m_videoSize;
    QMetaObject::Connection m_contextGone;
    std::unique_ptr<DisplayAwake> m_awake;
};
