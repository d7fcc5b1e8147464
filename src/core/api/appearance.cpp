/*
 * Reads Control's "config" object into an Appearance value and writes one back as JSON, with
 * helpers that turn hex colour text and base64 image text into values. fromJson starts from a
 * default Appearance and overwrites each field from its key, so a missing key keeps the default
 * declared in the header. parseColor and image give nothing on bad text instead of failing the
 * read. operator== and qHash both treat logos only by byte length, and the hash mixes a subset of
 * the fields that equality compares, so appearances that compare equal always hash alike.
 */
#include "core/api/appearance.h"

#include <QHashFunctions>

namespace {

// Maps the "theme" preset word to a brightness. The four dark presets give dark, "custom" defers
// to "mode", and anything else, including a missing theme (read as "light"), gives light. E.g.
// {"theme":"midnight"} gives dark, and {"theme":"custom","mode":"light"} gives light.
Brightness brightnessFromPreset(const Json &obj)
{
    const QString theme = JsonRead::string(obj, "theme", QStringLiteral("light"));
    if (theme == QLatin1String("dark") || theme == QLatin1String("midnight")
        || theme == QLatin1String("energy") || theme == QLatin1String("mono"))
        return Brightness::dark;
    if (theme == QLatin1String("custom")) {
        // "mode" only matters for the custom preset; any value other than the
        // string "dark" (including a wrong type) leaves it light.
        const Json *mode = JsonRead::find(obj, "mode");
        if (mode && mode->is_string() && *mode == "dark")
            return Brightness::dark;
    }
    return Brightness::light;
}

bool isHexDigit(QChar c)
{
    // Only the ASCII ranges count, so full-width or other Unicode digits are rejected.
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Gives "#RRGGBB" for an opaque colour and "#AARRGGBB" otherwise, upper-case and zero-padded;
// parseColor reads both back. E.g. 0xFF1D4ED8 gives "#1D4ED8", and alpha 0x80 gives "#801D4ED8".
QString colorText(const QColor &color)
{
    const QRgb argb = color.rgba();
    return qAlpha(argb) == 255
               ? QStringLiteral("#%1").arg(argb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper()
               : QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper();
}

std::string base64(const QByteArray &bytes)
{
    const QByteArray text = bytes.toBase64();
    return std::string(text.constData(), size_t(text.size()));
}

// An absent logo counts as length 0, the same as an empty one; image() never yields an empty one.
qsizetype byteLength(const std::optional<QByteArray> &bytes)
{
    return bytes ? bytes->size() : 0;
}

} // namespace

Appearance Appearance::fromJson(const Json &obj)
{
    // Input that is not a JSON object is rejected before any field is read.
    JsonRead::requireObject(obj, "config");
    Appearance a;
    a.brightness = brightnessFromPreset(obj);
    // A missing or unparsable primary falls back to defaultPrimary(), whereas a bad background
    // simply stays absent.
    a.primary = parseColor(JsonRead::optString(obj, "primary")).value_or(defaultPrimary());
    a.background = parseColor(JsonRead::optString(obj, "background"));
    // A name that is blank after trimming keeps the default name rather than an empty title.
    const QString gymName = JsonRead::string(obj, "gym_name").trimmed();
    if (!gymName.isEmpty())
        a.gymName = gymName;
    a.tagline = JsonRead::string(obj, "tagline");
    a.welcomeText = JsonRead::string(obj, "welcome_text");
    a.footerText = JsonRead::string(obj, "footer_text");
    a.supportPhone = JsonRead::string(obj, "support_phone");
    a.language = JsonRead::string(obj, "language", a.language);
    a.idleSeconds = JsonRead::truncatedNumber(obj, "idle_seconds", a.idleSeconds);
    a.cornerRadius = JsonRead::number(obj, "corner_radius", a.cornerRadius);
    a.fontScale = JsonRead::number(obj, "font_scale", a.fontScale);
    a.layout = JsonRead::string(obj, "layout", a.layout);
    a.logo = image(JsonRead::optString(obj, "logo"));
    a.logoDark = image(JsonRead::optString(obj, "logo_dark"));
    a.showVatNote = JsonRead::boolean(obj, "show_vat_note", a.showVatNote);
    a.backgroundMode = JsonRead::string(obj, "background_mode", a.backgroundMode);
    a.backgroundPhotos = JsonRead::array<QString>(obj, "background_photos", JsonRead::textForm);
    a.backgroundVideo = JsonRead::string(obj, "background_video");
    a.backgroundInterval = JsonRead::truncatedNumber(obj, "background_interval", a.backgroundInterval);
    a.cameraEnabled = JsonRead::boolean(obj, "camera_enabled", a.cameraEnabled);
    return a;
}

Json Appearance::toJson() const
{
    using JsonRead::toStd;
    Json j = Json::object();
    // Preset words collapse here: "midnight" goes out as "dark", which brightnessFromPreset reads
    // back as the same brightness.
    j["theme"] = brightness == Brightness::dark ? "dark" : "light";
    j["primary"] = toStd(colorText(primary));
    // The background and the logos are written only when present, so absent ones stay absent after
    // a round trip.
    if (background)
        j["background"] = toStd(colorText(*background));
    j["gym_name"] = toStd(gymName);
    j["tagline"] = toStd(tagline);
    j["welcome_text"] = toStd(welcomeText);
    j["footer_text"] = toStd(footerText);
    j["support_phone"] = toStd(supportPhone);
    j["language"] = toStd(language);
    j["idle_seconds"] = idleSeconds;
    j["corner_radius"] = cornerRadius;
    j["font_scale"] = fontScale;
    j["layout"] = toStd(layout);
    if (logo)
        j["logo"] = base64(*logo);
    if (logoDark)
        j["logo_dark"] = base64(*logoDark);
    j["show_vat_note"] = showVatNote;
    j["background_mode"] = toStd(backgroundMode);
    Json photos = Json::array();
    for (const QString &photo : backgroundPhotos)
        photos.push_back(toStd(photo));
    j["background_photos"] = std::move(photos);
    j["background_video"] = toStd(backgroundVideo);
    j["background_interval"] = backgroundInterval;
    j["camera_enabled"] = cameraEnabled;
    return j;
}

std::optional<QColor> Appearance::parseColor(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Trace: " #1d4ed8 " trims to "#1d4ed8", loses its "#" to give "1d4ed8" (6 digits), and gains
    // "FF" to give opaque "FF1d4ed8". "#fff" is left with 3 digits and fails the size check. Only
    // the first "#" is removed, so "##..." fails on length.
    QString hex = text->trimmed();
    const qsizetype hash = hex.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        hex.remove(hash, 1);
    if (hex.size() == 6)
        hex.prepend(QLatin1String("FF"));
    if (hex.size() != 8)
        return std::nullopt;
    // Digits only: a sign or a "0x" would slip through a number parser.
    for (const QChar c : std::as_const(hex)) {
        if (!isHexDigit(c))
            return std::nullopt;
    }
    // Eight hex digits always fit in 32 bits, and the AARRGGBB order matches QRgb's layout.
    return QColor::fromRgba(QRgb(hex.toUInt(nullptr, 16)));
}

std::optional<QByteArray> Appearance::image(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    // Takes the text after the last comma, so "data:image/png;base64,AAAA" decodes "AAAA"; text
    // with no comma is decoded whole.
    const qsizetype comma = text->lastIndexOf(QLatin1Char(','));
    const QString payload = comma >= 0 ? text->mid(comma + 1) : *text;
    // With AbortOnBase64DecodingErrors, any invalid character makes the result false instead of
    // being skipped.
    auto decoded = QByteArray::fromBase64Encoding(payload.toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    // An empty payload (a bare data-URL prefix) is no picture either.
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return std::move(decoded.decoded);
}

Appearance Appearance::withBrightness(Brightness b) const
{
    // An unchanged brightness keeps Control's background, because the palette does not change.
    if (b == brightness)
        return *this;
    Appearance copy = *this;
    copy.brightness = b;
    copy.background.reset();
    return copy;
}

bool operator==(const Appearance &a, const Appearance &b)
{
    // Photo lists compare element by element: joining them first would make
    // ["a|b"] equal ["a", "b"] while their hashes (which count photos) differ.
    return a.brightness == b.brightness && a.primary == b.primary && a.background == b.background
           && a.gymName == b.gymName && a.tagline == b.tagline && a.welcomeText == b.welcomeText
           && a.footerText == b.footerText && a.supportPhone == b.supportPhone
           && a.language == b.language && a.idleSeconds == b.idleSeconds
           && a.cornerRadius == b.cornerRadius && a.fontScale == b.fontScale
           && a.layout == b.layout && a.showVatNote == b.showVatNote
           && a.backgroundMode == b.backgroundMode && a.backgroundVideo == b.backgroundVideo
           && a.backgroundInterval == b.backgroundInterval && a.cameraEnabled == b.cameraEnabled
           && a.backgroundPhotos == b.backgroundPhotos
           && byteLength(a.logo) == byteLength(b.logo)
           && byteLength(a.logoDark) == byteLength(b.logoDark);
}

size_t qHash(const Appearance &a, size_t seed)
{
    // logoDark and most text fields are compared by operator== but left out of the hash; this is
    // allowed because the hash only has to agree for equal values.
    return qHashMulti(seed, int(a.brightness), a.primary.rgba(), a.gymName, a.tagline, a.language,
                      a.backgroundMode, a.backgroundPhotos.size(), byteLength(a.logo));
}
