#include "core/api/preview_cache.h"

#include "core/config/owner_only_file.h"

#include <QSettings>

namespace {

const QString cacheKey = QStringLiteral("preview_cache");

QSettings openStore()
{
    return QSettings(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
}

} // namespace

namespace PreviewCache {

std::optional<QString> read()
{
    const QSettings store = openStore();
    const QVariant value = store.value(cacheKey);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

void write(const QString &text)
{
    QSettings store = openStore();
    // The same file may hold the staff PIN and the token.
    restrictToOwner(store);
    store.setValue(cacheKey, text);
    store.sync();
}

} // namespace PreviewCache
