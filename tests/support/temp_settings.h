#pragma once

#include <QString>
#include <QTemporaryDir>

// Points QSettings (organisation "Korvane", application "Kiosk") at a real
// settings file in a fresh temporary folder for as long as it lives.
class TempSettings {
public:
    TempSettings();
    ~TempSettings();

    QString folder() const { return m_dir.path(); }
    // The file the kiosk's QSettings writes to.
    QString fileName() const;
    // Empties the store, as on a new installation.
    void clear();

private:
    QTemporaryDir m_dir;
};
