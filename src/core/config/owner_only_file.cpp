/*
 * Narrows the file behind a QSettings to owner-only read and write rights, creating it empty with
 * those rights first when it does not exist yet.
 */
#include "core/config/owner_only_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

void restrictToOwner(const QSettings &settings)
{
#ifdef Q_OS_WIN
    if (settings.format() == QSettings::NativeFormat)
        return;
#endif
    constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const QString path = settings.fileName();
    const QFileInfo info(path);
    if (!info.exists()) {
        // The folder may be missing on the first run; opening the file write-only then creates it
        // empty with the owner-only rights.
        QDir().mkpath(info.absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly, ownerOnly))
            file.close();
        return;
    }
    // A path that exists but is not a regular file, such as a folder, is left untouched.
    if (info.isFile())
        QFile::setPermissions(path, ownerOnly);
}
