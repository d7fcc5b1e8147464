#pragma once

#include "core/api/json_read.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

enum class Brightness { light, dark };
Q_DECLARE_METATYPE(Brightness)

// The kiosk's look as Control configures it (GET "config"). A plain value:
// rebuilt from JSON on every refresh and replaced whole, never edited.
// A default-constructed Appearance is what an empty JSON object reads as.
struct Appearance {
    Brightness brightness = Brightness::light;
    QColor primary = defaultPrimary();
    std::optional<QColor> background;
    QString gymName = QStringLiteral("Korvane");
    QString tagline;
    QString welcomeText;
    QString footerText;
    QString supportPhone;
    QString language = QStringLiteral("en");
    qint64 idleSeconds = 90;
    double cornerRadius = 14.0;
    double fontScale = 1.0;
    QString layout = QStringLiteral("grid");
    std::optional<QByteArray> logo;
    std::optional<QByteArray> logoDark;
    bool showVatNote = true;
    QString backgroundMode = QStringLiteral("none");
    QList<QString> backgroundPhotos;
    QString backgroundVideo;
    qint64 backgroundInterval = 8;
    bool cameraEnabled = false;

    static QColor defaultPrimary() { return QColor::fromRgba(0xFF1D4ED8); }

    static Appearance fromJson(const Json &obj);
    // Writes what fromJson reads back as an equal appearance; the preset word
    // is not kept, so the brightness goes out as "light" or "dark".
    Json toJson() const;

    // "#RRGGBB" or "#AARRGGBB" (with or without "#", any case) to a colour;
    // every other form, including "#RGB" and colour names, gives nothing.
    static std::optional<QColor> parseColor(const std::optional<QString> &text);
    // Standard base64, also as the tail of a data URL; text that does not
    // decode gives nothing rather than failing the whole read.
    static std::optional<QByteArray> image(const std::optional<QString> &text);

    // The shell forces a brightness with this. The palette's own background
    // belongs to the new brightness, so Control's background is dropped.
    Appearance withBrightness(Brightness b) const;

    // Restyling is costly, so equality looks at what the theme is built from:
    // logos compare by length, not by content.
    friend bool operator==(const Appearance &a, const Appearance &b);
};

size_t qHash(const Appearance &appearance, size_t seed = 0);
