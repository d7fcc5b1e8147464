#pragma once

#include "core/time/one_shot.h"
#include "core/time/scheduler.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

// What takes still pictures for the camera: asked for a picture at a path,
// it writes the file later and says so, or says that it failed. In the
// kiosk that is QImageCapture::captureToFile, which writes on a worker of
// its own and can finish after whoever asked has stopped waiting, even
// after the camera is stopped or gone.
class StillSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool readyForCapture() const = 0;
    // The id of the picture on its way, or -1 (errorString() says why).
    virtual int captureToFile(const QString &path) = 0;
    virtual QString errorString() const = 0;

Q_SIGNALS:
    void saved(int id, const QString &path);
    void failed(int id, const QString &error);
};

// The camera's picture files. The stills are pictures of customers' faces:
// each is read once and deleted, and none may stay on disk because nobody
// waited for it any more. Every path asked for is remembered until its file
// is deleted: a picture that comes after its deadline, or after the camera
// was closed, is deleted unread; whatever has still not come when this
// object goes is deleted by the stills folder as soon as it appears.
//
// The files are written into a folder of this process that only its user
// may open, removed with everything in it when the program ends.
class StillFiles : public QObject {
    Q_OBJECT

public:
    // A still not written within this time counts as a failed picture.
    static constexpr qint64 deadlineMs = 10'000;
    // How long close() waits for stills still on their way. The platform
    // writes a picture it has taken within moments; one it never took (the
    // camera stopped first) never comes.
    static constexpr qint64 closeWaitMs = 5'000;

    // `source` must outlive this object; `scheduler` times the deadline and
    // the wait at closing.
    StillFiles(StillSource &source, Scheduler &scheduler, QObject *parent = nullptr);
    // Deletes what has come; hands what has not to the stills folder.
    ~StillFiles() override;

    // Takes one picture: the bytes of its file exactly as written, the file
    // then deleted. Throws when no picture could be taken, when it did not
    // come in time and once closed.
    QCoro::Task<QByteArray> take();

    // No more pictures: whoever waits for one gets an error. Then waits (at
    // most closeWaitMs) for the pictures still on their way and deletes each
    // as it comes.
    QCoro::Task<void> close();

    // The paths asked for whose files are not deleted yet.
    QStringList outstanding() const;

    // Where the stills are written: a private folder of this process.
    static QString folder();
    // The paths of stills whose cameras are gone and whose files have not
    // appeared yet; each is deleted when it appears.
    static QStringList unclaimed();

private:
    // The bytes of a picture, or why there are none.
    struct Outcome {
        QByteArray bytes;
        QString error;
    };
    struct Asked {
        QString path;
        // None once nobody waits: the deadline passed or the camera was
        // closed. The file is then deleted unread.
        std::shared_ptr<OneShot<Outcome>> waiter;
        TimerHandle deadline;
    };

    void onSaved(int id, const QString &path);
    void onFailed(int id, const QString &error);
    static void giveUp(Asked &asked, const QString &error);
    void settleIfDrained();

    StillSource &m_source;
    Scheduler &m_scheduler;
    bool m_closed = false;
    std::map<int, Asked> m_asked;
    // Settled when nothing is on its way any more after close().
    std::shared_ptr<OneShot<bool>> m_drained;
    TimerHandle m_closeWait;
};
