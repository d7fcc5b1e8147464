#pragma once

#include <QHash>
#include <QString>

// The kiosk's translation table: every customer-facing text by snake-case key,
// in English ("en") and Macedonian ("mk").
namespace Translations {

// The texts of one language, or nullptr when the kiosk does not speak it.
// A language may lack a key that English has; callers fall back themselves.
const QHash<QString, QString> *table(const QString &language);

} // namespace Translations
