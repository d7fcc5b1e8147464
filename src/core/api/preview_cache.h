#pragma once

#include <QString>

#include <optional>

// The last preview the portal sent, kept in the kiosk's preferences
// ("preview_cache") exactly as received, so that a kiosk without internet
// still starts with the last design and catalogue.
namespace PreviewCache {

std::optional<QString> read();
// A failure to write is not worth failing a load that succeeded.
void write(const QString &text);

} // namespace PreviewCache
