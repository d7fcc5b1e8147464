#pragma once

class QSettings;

// Makes the file behind `settings` readable and writable by its owner only.
// A missing file is created empty with those rights first, so that a secret
// written afterwards never sits in a file that others may read (QSettings
// keeps the rights of the file it rewrites). Does nothing where the settings
// are not a file: the Windows registry is private to the user already.
void restrictToOwner(const QSettings &settings);
