#pragma once

#include "core/api/appearance.h"
#include "ui/media/network_image_loader.h"
#include "core/time/scheduler.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class BackdropScrim;
class KioskController;
class MpvVideoWidget;
class QVariantAnimation;

// What lies behind the attract screen's content: Control's photo slideshow or
// looping video under a dark shade, or nothing at all. It follows the
// controller's appearance on every change; the content widget is drawn over
// everything.
class Backdrop : public QWidget {
    Q_OBJECT

public:
    Backdrop(KioskController &controller, Scheduler &scheduler, QWidget *parent = nullptr);
    ~Backdrop() override;

    // Puts `content` over the backdrop, filling it; the backdrop owns it. A
    // previous content widget is deleted.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    // The slideshow counter: how many times it has moved on, wrapped.
    int slideIndex() const { return m_index; }
    // The photo the slideshow is at; empty without photos.
    QString currentPhotoName() const;
    // The photo on screen: the previous one while the current one loads,
    // empty when the current one failed or there are no photos.
    QString shownPhotoName() const;
    bool slideshowRunning() const { return m_slideTimer.isActive(); }
    // A change of photo is still fading in.
    bool crossFading() const;
    bool hasVideo() const { return m_player != nullptr; }
    MpvVideoWidget *videoWidget() const { return m_player; }
    // A photo or a video lies behind the content (and the shade over it). A
    // video counts also where the display cannot play it: its place is black.
    bool hasMedia() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A photo as it is drawn: its name keys the cross-fade.
    struct Slide {
        QString name;
        QString url;
        QImage image;
        QPixmap cover; // `image` scaled to cover the backdrop
    };

    void _setup();
    void nextSlide();
    bool showsPhotos() const;
    void showCurrentPhoto();
    QCoro::Task<void> fetchPhoto(QString name, QString url, QMap<QString, QString> headers);
    void present(const QString &name, const QString &url, const QImage &image);
    void clearPhotos();
    void drawSlide(QPainter &painter, Slide &slide, qreal opacity);
    void createPlayer(const QString &url);
    void disposePlayer();
    QMap<QString, QString> headersFor(const QString &url) const;
    void stackLayers();

    KioskController &m_controller;
    Scheduler &m_scheduler;
    Appearance m_appearance;
    TimerHandle m_slideTimer;
    int m_index = 0;
    MpvVideoWidget *m_player = nullptr;
    // What the video is drawn on: the player, or a black stand-in where the
    // display has no OpenGL.
    QWidget *m_surface = nullptr;
    std::optional<QString> m_videoUrl;
    BackdropScrim *m_scrim = nullptr;
    QPointer<QWidget> m_content;

    NetworkImageLoader m_loader;
    // Loaded photos by address, so a slideshow that comes round again does
    // not fetch them anew; only the current appearance's photos are kept.
    QHash<QString, QImage> m_images;
    QSet<QString> m_loading;
    Slide m_shown;
    Slide m_previous;
    QVariantAnimation *m_fade = nullptr;
    qreal m_fadeProgress = 1.0;
};
