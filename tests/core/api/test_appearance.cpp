/*
 * Checks how Appearance reads its JSON: the default for each missing or null key, colour and
 * base64 image parsing, brightness taken from the theme preset and mode, and how numbers are
 * truncated. It also covers withBrightness, equality and hashing (logos compare by length only),
 * and the exact text and round trip of toJson. Inputs come from raw literals through json() or
 * JsonRead::parse, or are built as Json values.
 */
#include "core/api/appearance.h"
#include "json_text.h"
#include "test_main.h"

#include <QtTest>

namespace {

// fromRgba reads the alpha from the top byte, so an 0xFF prefix gives an opaque colour.
QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

} // namespace

// Documents holding "#" are built as Json values or plain literals: moc 6.4
// reads raw strings as ordinary ones and trips over a "#" it thinks is code.

Q_DECLARE_METATYPE(std::optional<QColor>)
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class TestAppearance : public QObject {
    Q_OBJECT

private slots:
    void emptyObjectReadsAsTheDocumentedDefaults()
    {
        // An empty object must give every default listed below, and also the same value as a
        // default-built Appearance, so fromJson and the struct's own initialisers agree.
        const Appearance a = Appearance::fromJson(Json::object());
        QCOMPARE(a.brightness, Brightness::light);
        QCOMPARE(a.primary, argb(0xFF1D4ED8));
        QVERIFY(!a.background);
        QCOMPARE(a.gymName, QStringLiteral("Korvane"));
        QCOMPARE(a.tagline, QString());
        QCOMPARE(a.welcomeText, QString());
        QCOMPARE(a.footerText, QString());
        QCOMPARE(a.supportPhone, QString());
        QCOMPARE(a.language, QStringLiteral("en"));
        QCOMPARE(a.idleSeconds, 90);
        QCOMPARE(a.cornerRadius, 14.0);
        QCOMPARE(a.fontScale, 1.0);
        QCOMPARE(a.layout, QStringLiteral("grid"));
        QVERIFY(!a.logo);
        QVERIFY(!a.logoDark);
        QCOMPARE(a.showVatNote, true);
        QCOMPARE(a.backgroundMode, QStringLiteral("none"));
        QVERIFY(a.backgroundPhotos.isEmpty());
        QCOMPARE(a.backgroundVideo, QString());
        QCOMPARE(a.backgroundInterval, 8);
        QCOMPARE(a.cameraEnabled, false);

        QVERIFY(a == Appearance{});
        // Nulls take the defaults as missing keys do.
        QVERIFY(Appearance::fromJson(json(R"({"gym_name":null,"idle_seconds":null,"primary":null})"))
                == Appearance{});
    }

    void readsEveryField()
    {
        // Every key is given a value unlike its default, so a field that was not read would show
        // up below.
        const Appearance a = Appearance::fromJson(Json{
            {"theme", "midnight"}, {"primary", "#16a34a"}, {"background", "#0F1114"},
            {"gym_name", "Iron Temple"}, {"tagline", "Lift"}, {"welcome_text", "Welcome"},
            {"footer_text", "Open 24/7"}, {"support_phone", "+389 2 123 456"}, {"language", "mk"},
            {"idle_seconds", 45}, {"corner_radius", 8}, {"font_scale", 1.25}, {"layout", "list"},
            {"logo", "aGVsbG8="}, {"logo_dark", "d29ybGQ="}, {"show_vat_note", false},
            {"background_mode", "photos"}, {"background_photos", {"a.jpg", "b.jpg"}},
            {"background_video", "v.mp4"}, {"background_interval", 12}, {"camera_enabled", true}});
        QCOMPARE(a.brightness, Brightness::dark);
        QCOMPARE(a.primary, argb(0xFF16A34A));
        QCOMPARE(a.background, std::optional<QColor>(argb(0xFF0F1114)));
        QCOMPARE(a.gymName, QStringLiteral("Iron Temple"));
        QCOMPARE(a.tagline, QStringLiteral("Lift"));
        QCOMPARE(a.welcomeText, QStringLiteral("Welcome"));
        QCOMPARE(a.footerText, QStringLiteral("Open 24/7"));
        QCOMPARE(a.supportPhone, QStringLiteral("+389 2 123 456"));
        QCOMPARE(a.language, QStringLiteral("mk"));
        QCOMPARE(a.idleSeconds, 45);
        QCOMPARE(a.cornerRadius, 8.0);
        QCOMPARE(a.fontScale, 1.25);
        QCOMPARE(a.layout, QStringLiteral("list"));
        // logo and logo_dark hold base64 text, and the field holds the decoded bytes.
        QCOMPARE(a.logo, std::optional<QByteArray>("hello"));
        QCOMPARE(a.logoDark, std::optional<QByteArray>("world"));
        QCOMPARE(a.showVatNote, false);
        QCOMPARE(a.backgroundMode, QStringLiteral("photos"));
        QCOMPARE(a.backgroundPhotos, (QList<QString>{"a.jpg", "b.jpg"}));
        QCOMPARE(a.backgroundVideo, QStringLiteral("v.mp4"));
        QCOMPARE(a.backgroundInterval, 12);
        QCOMPARE(a.cameraEnabled, true);
    }

    void brightnessFromPreset_data()
    {
        // Rows for brightness: dark, midnight, energy and mono give dark; any other word gives
        // light, and matching is case-exact. Only custom reads mode, and then only a string dark
        // switches to dark.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Brightness>("expected");
        QTest::newRow("no preset") << QByteArray("{}") << Brightness::light;
        QTest::newRow("light") << QByteArray(R"({"theme":"light"})") << Brightness::light;
        QTest::newRow("dark") << QByteArray(R"({"theme":"dark"})") << Brightness::dark;
        QTest::newRow("midnight") << QByteArray(R"({"theme":"midnight"})") << Brightness::dark;
        QTest::newRow("energy") << QByteArray(R"({"theme":"energy"})") << Brightness::dark;
        QTest::newRow("mono") << QByteArray(R"({"theme":"mono"})") << Brightness::dark;
        QTest::newRow("other word") << QByteArray(R"({"theme":"ocean"})") << Brightness::light;
        QTest::newRow("words are exact") << QByteArray(R"({"theme":"Dark"})") << Brightness::light;
        QTest::newRow("custom alone") << QByteArray(R"({"theme":"custom"})") << Brightness::light;
        QTest::newRow("custom dark") << QByteArray(R"({"theme":"custom","mode":"dark"})")
                                     << Brightness::dark;
        QTest::newRow("custom light") << QByteArray(R"({"theme":"custom","mode":"light"})")
                                      << Brightness::light;
        QTest::newRow("custom, mode not a string")
            << QByteArray(R"({"theme":"custom","mode":true})") << Brightness::light;
        QTest::newRow("mode only counts for custom")
            << QByteArray(R"({"theme":"light","mode":"dark"})") << Brightness::light;
        QTest::newRow("dark preset ignores mode")
            << QByteArray(R"({"theme":"dark","mode":"light"})") << Brightness::dark;
    }

    void brightnessFromPreset()
    {
        QFETCH(QByteArray, json);
        QFETCH(Brightness, expected);
        QCOMPARE(Appearance::fromJson(JsonRead::parse(json)).brightness, expected);
    }

    // Rows for parseColor: the text is trimmed and its first '#' removed wherever it is; six hex
    // digits are opaque RGB and eight are AARRGGBB. For example "1D#4ED8" becomes "1D4ED8", which
    // is blue, while "##1D4ED8" keeps one '#' and is refused. Names, rgb(), 0x, signs, three or
    // seven digits and empty text give nothing.
    void parseColor_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<QColor>>("expected");
        const std::optional<QColor> blue = argb(0xFF1D4ED8);
        const std::optional<QColor> none;
        QTest::newRow("absent") << std::optional<QString>() << none;
        QTest::newRow("#rrggbb lower") << std::optional<QString>("#1d4ed8") << blue;
        QTest::newRow("rrggbb upper") << std::optional<QString>("1D4ED8") << blue;
        QTest::newRow("aarrggbb") << std::optional<QString>("FF1D4ED8") << blue;
        QTest::newRow("#aarrggbb") << std::optional<QString>("#ff1d4ed8") << blue;
        QTest::newRow("blanks around") << std::optional<QString>("  #1D4ED8 ") << blue;
        QTest::newRow("half-transparent red")
            << std::optional<QString>("#80FF0000") << std::optional<QColor>(argb(0x80FF0000));
        QTest::newRow("transparent") << std::optional<QString>("#00000000")
                                     << std::optional<QColor>(argb(0x00000000));
        QTest::newRow("only the first # goes") << std::optional<QString>("1D#4ED8") << blue;
        QTest::newRow("two #") << std::optional<QString>("##1D4ED8") << none;
        QTest::newRow("three digits") << std::optional<QString>("#F00") << none;
        QTest::newRow("colour name") << std::optional<QString>("red") << none;
        QTest::newRow("functional") << std::optional<QString>("rgb(255,0,0)") << none;
        QTest::newRow("not hex") << std::optional<QString>("#GG0000") << none;
        QTest::newRow("0x prefix") << std::optional<QString>("0x1D4ED8") << none;
        QTest::newRow("sign") << std::optional<QString>("+FFFFFFF") << none;
        QTest::newRow("seven digits") << std::optional<QString>("#1D4ED80") << none;
        QTest::newRow("empty") << std::optional<QString>("") << none;
    }

    void parseColor()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<QColor>, expected);
        // Compares through rgba() and requires QColor::Rgb, so the parsed colour must be a plain
        // RGB colour with the exact channels and alpha.
        const std::optional<QColor> color = Appearance::parseColor(text);
        QCOMPARE(color.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(color->rgba(), expected->rgba());
            QCOMPARE(color->spec(), QColor::Rgb);
        }
    }

    void unreadableColoursFallBack()
    {
        // An unreadable primary falls back to the default blue, and an unreadable background
        // leaves none; a readable background keeps its alpha of 0x80.
        const Appearance a = Appearance::fromJson(Json{{"primary", "#F00"}, {"background", "red"}});
        QCOMPARE(a.primary, argb(0xFF1D4ED8));
        QVERIFY(!a.background);
        const Appearance b = Appearance::fromJson(Json{{"background", "#80FF0000"}});
        QVERIFY(b.background);
        QCOMPARE(b.background->alpha(), 0x80);
        QCOMPARE(b.background->red(), 255);
    }

    void gymName_data()
    {
        // The gym name is trimmed, and empty or blank text falls back to the default name.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing") << QByteArray("{}") << "Korvane";
        QTest::newRow("empty") << QByteArray(R"({"gym_name":""})") << "Korvane";
        QTest::newRow("blanks only") << QByteArray(R"({"gym_name":"  \t "})") << "Korvane";
        QTest::newRow("trimmed") << QByteArray(R"({"gym_name":"  Iron Gym "})") << "Iron Gym";
    }

    void gymName()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(Appearance::fromJson(JsonRead::parse(json)).gymName, expected);
    }

    void numbersAreTruncatedOrWidened()
    {
        // Integers truncate toward zero (120.9 to 120, 7.99 to 7, -2.5 to -2) and are not clamped,
        // while whole numbers widen into the double fields.
        const Appearance a = Appearance::fromJson(json(
            R"({"idle_seconds":120.9,"corner_radius":8,"font_scale":2,"background_interval":7.99})"));
        QCOMPARE(a.idleSeconds, 120);
        QCOMPARE(a.cornerRadius, 8.0);
        QCOMPARE(a.fontScale, 2.0);
        QCOMPARE(a.backgroundInterval, 7);
        QCOMPARE(Appearance::fromJson(json(R"({"idle_seconds":-2.5})")).idleSeconds, -2);
    }

    void image_data()
    {
        // Rows for image: the text after the last comma is decoded as standard base64, so a data
        // URL and a comma list both work. An empty remainder, bad characters or the URL-safe
        // alphabet give nothing, and binary bytes come through unchanged.
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<QByteArray>>("expected");
        const std::optional<QByteArray> hello = QByteArray("hello");
        const std::optional<QByteArray> none;
        QTest::newRow("absent") << std::optional<QString>() << none;
        QTest::newRow("empty") << std::optional<QString>("") << none;
        QTest::newRow("base64") << std::optional<QString>("aGVsbG8=") << hello;
        QTest::newRow("data URL") << std::optional<QString>("data:image/png;base64,aGVsbG8=")
                                  << hello;
        QTest::newRow("after the last comma") << std::optional<QString>("x,y,aGVsbG8=") << hello;
        QTest::newRow("bare data URL prefix") << std::optional<QString>("data:image/png;base64,")
                                              << none;
        QTest::newRow("not base64") << std::optional<QString>("not base64!") << none;
        QTest::newRow("url-safe alphabet") << std::optional<QString>("__8=") << none;
        QTest::newRow("binary") << std::optional<QString>("iVBORw0KGgo=")
                                << std::optional<QByteArray>(QByteArray("\x89PNG\r\n\x1a\n", 8));
    }

    void image()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<QByteArray>, expected);
        QCOMPARE(Appearance::image(text), expected);
    }

    void badLogoLeavesTheRestOfTheAppearance()
    {
        // A bad logo only clears logo; logo_dark and the other fields are still read.
        const Appearance a = Appearance::fromJson(
            json(R"({"logo":"%%%","logo_dark":"data:image/png;base64,d29ybGQ=","gym_name":"Gym"})"));
        QVERIFY(!a.logo);
        QCOMPARE(a.logoDark, std::optional<QByteArray>("world"));
        QCOMPARE(a.gymName, QStringLiteral("Gym"));
    }

    void photosAreTakenAsText()
    {
        // Non-string entries become their text: 42 gives "42", 1.5 gives "1.5", true gives "true".
        const Appearance a =
            Appearance::fromJson(json(R"({"background_photos":[42,"assets/b.jpg",1.5,true]})"));
        QCOMPARE(a.backgroundPhotos, (QList<QString>{"42", "assets/b.jpg", "1.5", "true"}));
    }

    void withBrightness()
    {
        const Appearance a = Appearance::fromJson(Json{
            {"theme", "light"}, {"primary", "#16A34A"}, {"background", "#FAFAFA"}, {"gym_name", "Gym"}});

        // The same brightness returns an equal copy with the background kept; a change of
        // brightness drops the background and keeps every other field.
        const Appearance same = a.withBrightness(Brightness::light);
        QVERIFY(same == a);
        QVERIFY(same.background); // kept when nothing changes

        const Appearance dark = a.withBrightness(Brightness::dark);
        QCOMPARE(dark.brightness, Brightness::dark);
        QVERIFY(!dark.background);
        QCOMPARE(dark.primary, a.primary);
        QCOMPARE(dark.gymName, a.gymName);

        Appearance expected = a;
        expected.brightness = Brightness::dark;
        expected.background.reset();
        QVERIFY(dark == expected);
        // Going back to light does not restore the background.
        QVERIFY(dark.withBrightness(Brightness::light) != a); // the background is gone for good
    }

    void equality_data()
    {
        // Rows for equality: logos of the same decoded length are equal whatever their bytes, and
        // preset words of the same brightness are equal because only the brightness is kept. Photo
        // lists compare entry by entry and in order.
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<QByteArray>("right");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << QByteArray(R"({"gym_name":"A","logo":"aGVsbG8="})")
                              << QByteArray(R"({"gym_name":"A","logo":"aGVsbG8="})") << true;
        QTest::newRow("logos of the same length") << QByteArray(R"({"logo":"aGVsbG8="})")
                                                  << QByteArray(R"({"logo":"d29ybGQ="})") << true;
        QTest::newRow("logos of other lengths") << QByteArray(R"({"logo":"aGVsbG8="})")
                                                << QByteArray(R"({"logo":"aGk="})") << false;
        QTest::newRow("dark logo length") << QByteArray(R"({"logo_dark":"aGVsbG8="})")
                                          << QByteArray("{}") << false;
        QTest::newRow("preset words of one brightness")
            << QByteArray(R"({"theme":"midnight"})") << QByteArray(R"({"theme":"mono"})") << true;
        QTest::newRow("brightness") << QByteArray(R"({"theme":"dark"})") << QByteArray("{}")
                                    << false;
        QTest::newRow("primary") << JsonRead::dump(Json{{"primary", "#000000"}})
                                 << QByteArray("{}") << false;
        QTest::newRow("background") << JsonRead::dump(Json{{"background", "#000000"}})
                                    << QByteArray("{}") << false;
        QTest::newRow("welcome text") << QByteArray(R"({"welcome_text":"Hi"})") << QByteArray("{}")
                                      << false;
        QTest::newRow("support phone") << QByteArray(R"({"support_phone":"1"})")
                                       << QByteArray("{}") << false;
        QTest::newRow("corner radius") << QByteArray(R"({"corner_radius":8})") << QByteArray("{}")
                                       << false;
        QTest::newRow("font scale") << QByteArray(R"({"font_scale":1.1})") << QByteArray("{}")
                                    << false;
        QTest::newRow("vat note") << QByteArray(R"({"show_vat_note":false})") << QByteArray("{}")
                                  << false;
        QTest::newRow("video") << QByteArray(R"({"background_video":"v.mp4"})") << QByteArray("{}")
                               << false;
        QTest::newRow("interval") << QByteArray(R"({"background_interval":9})") << QByteArray("{}")
                                  << false;
        QTest::newRow("camera") << QByteArray(R"({"camera_enabled":true})") << QByteArray("{}")
                                << false;
        QTest::newRow("photo order") << QByteArray(R"({"background_photos":["a","b"]})")
                                     << QByteArray(R"({"background_photos":["b","a"]})") << false;
        QTest::newRow("photos split differently")
            << QByteArray(R"({"background_photos":["a|b"]})")
            << QByteArray(R"({"background_photos":["a","b"]})") << false;
    }

    void equality()
    {
        QFETCH(QByteArray, left);
        QFETCH(QByteArray, right);
        QFETCH(bool, equal);
        // Checks that equality is symmetric, and that equal values hash alike with and without the
        // seed 7, as QSet and QHash need.
        const Appearance a = Appearance::fromJson(JsonRead::parse(left));
        const Appearance b = Appearance::fromJson(JsonRead::parse(right));
        QCOMPARE(a == b, equal);
        QCOMPARE(b == a, equal);
        if (equal) {
            QCOMPARE(qHash(a), qHash(b));
            QCOMPARE(qHash(a, 7), qHash(b, 7));
        }
    }

    void usableAsAHashKey()
    {
        // Worked count: the first two logos decode to the same length and so are equal, and the
        // default has no logo, so three inserts leave 2 entries.
        QSet<Appearance> seen;
        seen.insert(Appearance::fromJson(json(R"({"logo":"aGVsbG8="})")));
        seen.insert(Appearance::fromJson(json(R"({"logo":"d29ybGQ="})")));
        seen.insert(Appearance{});
        QCOMPARE(seen.size(), 2);
    }

    void writesKeysInOrder()
    {
        // Fixes the exact output: key order, the primary as '#' with six upper-case digits when
        // opaque, doubles written with .0, and no background or logo keys when those are absent.
        QCOMPARE(JsonRead::dump(Appearance{}.toJson()),
                 QByteArray("{\"theme\":\"light\",\"primary\":\"#1D4ED8\",\"gym_name\":\"Korvane\","
                            R"("tagline":"","welcome_text":"","footer_text":"","support_phone":"",)"
                            R"("language":"en","idle_seconds":90,"corner_radius":14.0,)"
                            R"("font_scale":1.0,"layout":"grid","show_vat_note":true,)"
                            R"("background_mode":"none","background_photos":[],)"
                            R"("background_video":"","background_interval":8,)"
                            R"("camera_enabled":false})"));
    }

    void writtenJsonReadsBackTheSame()
    {
        // A half-transparent primary, a fractional idle_seconds and a numeric photo entry must all
        // give the same value after toJson and a second read, so the alpha is kept and the
        // truncated number and text photo are stable.
        const Appearance a = Appearance::fromJson(Json{
            {"theme", "energy"}, {"primary", "#801D4ED8"}, {"background", "#0F1114"},
            {"gym_name", "Iron"}, {"idle_seconds", 61.5}, {"corner_radius", 3.5},
            {"logo", "aGVsbG8="}, {"logo_dark", "d29ybGQ="}, {"background_photos", {"a", 7}},
            {"camera_enabled", true}});
        const Appearance back = Appearance::fromJson(a.toJson());
        QVERIFY(back == a);
        QCOMPARE(back.background->rgba(), a.background->rgba());
        // The alpha 0x80 of "#801D4ED8" survives the written JSON.
        QCOMPARE(back.primary.rgba(), 0x801D4ED8u);
        QCOMPARE(back.logo, a.logo); // contents too, which equality does not look at
        QCOMPARE(back.logoDark, a.logoDark);
    }
};

KIOSK_TEST_GUILESS_MAIN(TestAppearance)
#include "test_appearance.moc"
