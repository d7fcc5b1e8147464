#include "core/camera/still_files.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QTemporaryDir>
#include <QUuid>

#include <stdexcept>

namespace {

std::runtime_error stillFailure(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

// One folder for the whole program. QTemporaryDir makes it readable by this
// user only, so a face is never open to others while its file exists, and
// removes it with whatever is left in it when the program ends.
struct StillsFolder {
    QTemporaryDir dir{QDir::temp().filePath(QStringLiteral("korvane-stills-XXXXXX"))};
    // Stills of cameras that are gone, not written yet.
    QStringList unclaimed;
    QPointer<QFileSystemWatcher> watcher;

    QString path() const { return dir.isValid() ? dir.path() : QDir::tempPath(); }
};

StillsFolder &stillsFolder()
{
    static StillsFolder folder;
    static const bool told = [] {
        if (!folder.dir.isValid())
            qDebug().noquote() << QStringLiteral("camera: no private folder for pictures (%1); using %2")
                                      .arg(folder.dir.errorString(), QDir::tempPath());
        return true;
    }();
    Q_UNUSED(told);
    return folder;
}

void sweepUnclaimed()
{
    StillsFolder &folder = stillsFolder();
    folder.unclaimed.removeIf([](const QString &path) { return QFile::exists(path) && QFile::remove(path); });
    if (folder.unclaimed.isEmpty() && folder.watcher)
        folder.watcher->removePath(folder.path());
}

// A still whose camera is gone: its file is deleted when it appears, or,
// where nothing tells when a file appears, at the next picture or when the
// program ends.
void handToFolder(const QString &path)
{
    StillsFolder &folder = stillsFolder();
    if (!folder.unclaimed.contains(path))
        folder.unclaimed.append(path);
    if (!folder.watcher && QCoreApplication::instance()) {
        folder.watcher = new QFileSystemWatcher(QCoreApplication::instance());
        QObject::connect(folder.watcher, &QFileSystemWatcher::directoryChanged, folder.watcher,
                         [] { sweepUnclaimed(); });
    }
    if (folder.watcher && !folder.watcher->directories().contains(folder.path()))
        folder.watcher->addPath(folder.path());
    // It may have come while it was being handed over.
    sweepUnclaimed();
}

// A file that cannot be deleted now (held open elsewhere) is tried again
// later rather than forgotten.
void deleteStill(const QString &path)
{
    if (QFile::exists(path) && !QFile::remove(path))
        handToFolder(path);
}

} // namespace

StillFiles::StillFiles(StillSource &source, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_source(source), m_scheduler(scheduler)
{
    connect(&source, &StillSource::saved, this, &StillFiles::onSaved);
    connect(&source, &StillSource::failed, this, &StillFiles::onFailed);
    sweepUnclaimed();
}

StillFiles::~StillFiles()
{
    for (auto &[id, asked] : m_asked) {
        giveUp(asked, QStringLiteral("the camera is closed"));
        if (QFile::exists(asked.path))
            deleteStill(asked.path);
        else
            handToFolder(asked.path);
    }
    if (m_drained)
        m_drained->settle(false);
}

QString StillFiles::folder()
{
    return stillsFolder().path();
}

QStringList StillFiles::unclaimed()
{
    return stillsFolder().unclaimed;
}

QStringList StillFiles::outstanding() const
{
    QStringList paths;
    for (const auto &[id, asked] : m_asked)
        paths << asked.path;
    return paths;
}

QCoro::Task<QByteArray> StillFiles::take()
{
    if (m_closed)
        throw stillFailure(QStringLiteral("the camera is closed"));
    sweepUnclaimed();
    // A camera between two stills is not ready for the next one; the
    // capture loop simply tries again after its pause.
    if (!m_source.readyForCapture())
        throw stillFailure(QStringLiteral("the camera is not ready for a picture"));
    const QString path = QDir(folder()).filePath(
        QStringLiteral("still-%1.jpg").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    const int id = m_source.captureToFile(path);
    if (id < 0)
        throw stillFailure(m_source.errorString());
    const auto waiter = std::make_shared<OneShot<Outcome>>();
    Asked &asked = m_asked[id];
    asked.path = path;
    asked.waiter = waiter;
    // The entry stays after the deadline: the picture may still come, and
    // is then deleted unread.
    asked.deadline = m_scheduler.singleShot(deadlineMs, [this, id] {
        if (const auto it = m_asked.find(id); it != m_asked.end())
            giveUp(it->second, QStringLiteral("no picture within %1 s").arg(deadlineMs / 1000));
    });
    const Outcome outcome = co_await waiter->future();
    if (!outcome.error.isEmpty())
        throw stillFailure(outcome.error);
    co_return outcome.bytes;
}

QCoro::Task<void> StillFiles::close()
{
    if (m_closed)
        co_return;
    m_closed = true;
    for (auto &[id, asked] : m_asked)
        giveUp(asked, QStringLiteral("the camera is closed"));
    if (m_asked.empty())
        co_return;
    QPointer<StillFiles> self(this);
    const auto drained = std::make_shared<OneShot<bool>>();
    m_drained = drained;
    m_closeWait = m_scheduler.singleShot(closeWaitMs, [drained] { drained->settle(false); });
    co_await drained->future();
    if (!self)
        co_return;
    m_closeWait.cancel();
    // Files the platform wrote without saying so.
    for (auto it = m_asked.begin(); it != m_asked.end();) {
        if (QFile::exists(it->second.path)) {
            deleteStill(it->second.path);
            it = m_asked.erase(it);
        } else {
            ++it;
        }
    }
}

void StillFiles::onSaved(int id, const QString &written)
{
    const auto it = m_asked.find(id);
    if (it == m_asked.end()) {
        // Given up on and deleted already; the platform may have written it
        // again meanwhile.
        if (!written.isEmpty() && QFileInfo(written).absolutePath() == QFileInfo(folder()).absoluteFilePath())
            deleteStill(written);
        return;
    }
    Asked asked = std::move(it->second);
    m_asked.erase(it);
    // The platform may name the file otherwise than asked; both are ours.
    const QString path = written.isEmpty() ? asked.path : written;
    if (asked.waiter) {
        Outcome outcome;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            outcome.bytes = file.readAll();
        else
            outcome.error = QStringLiteral("cannot read the picture: ") + file.errorString();
        file.close();
        asked.waiter->settle(std::move(outcome));
    }
    deleteStill(path);
    if (path != asked.path)
        deleteStill(asked.path);
    settleIfDrained();
}

void StillFiles::onFailed(int id, const QString &error)
{
    const auto it = m_asked.find(id);
    if (it == m_asked.end())
        return;
    Asked asked = std::move(it->second);
    m_asked.erase(it);
    giveUp(asked, error.isEmpty() ? QStringLiteral("the picture failed") : error);
    // A picture may fail half written.
    deleteStill(asked.path);
    settleIfDrained();
}

void StillFiles::giveUp(Asked &asked, const QString &error)
{
    if (const auto waiter = std::exchange(asked.waiter, nullptr))
        waiter->settle({QByteArray(), error});
}

void StillFiles::settleIfDrained()
{
    if (m_closed && m_asked.empty() && m_drained)
        m_drained->settle(true);
}
