/*
 * Points user-scope QSettings files, with INI made the default format, into a temporary folder the
 * object owns, and names or empties the kiosk's store inside it.
 */
#include "temp_settings.h"

#include <QSettings>

TempSettings::TempSettings()
{
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
}

TempSettings::~TempSettings() = default;

QString TempSettings::fileName() const
{
    return QSettings(QStringLiteral("Korvane"), QStringLiteral("Kiosk")).fileName();
}

void TempSettings::clear()
{
    QSettings settings(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
    settings.clear();
    settings.sync();
}
