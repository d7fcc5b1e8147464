// What an agreement text costs to show: building the widget (parse and
// blocks), heightForWidth at 900 px and a paint into an image, median of many
// runs, for the demo's "House rules" and for a 50 KB agreement. The paint
// covers what the dialog's scroll area shows at once (900 x 1080) and, apart,
// the whole text.
//
//   bench_html_text [--png FILE]   (FILE: the House rules as the dialog shows them)
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "figures.h"
#include "core/api/demo_data.h"
#include "core/theme/kiosk_theme.h"
#include "ui/theming/kiosk_fonts.h"
#include "ui/widgets/html_text.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 900;

TextStyle agreementStyle()
{
    TextStyle style = TextStyle::roboto(17, 400, QColor(0x1C, 0x1B, 0x1F));
    style.lineHeight = 1.5;
    return style;
}

const QColor kAccent(0x67, 0x50, 0xA4);

QString houseRules()
{
    for (const Agreement &a : DemoData::catalog().agreements) {
        if (a.id == QLatin1String("rules"))
            return a.body;
    }
    return {};
}

// Sections of headings, paragraphs with inline styles, lists and a quote,
// repeated to about 50 KB.
QString largeAgreement()
{
    const QString section = QStringLiteral(
        "<h2>Section</h2><p>Membership is personal and <strong>cannot be transferred</strong>. The club may "
        "change opening hours with <em>two weeks' notice</em>, posted at the desk and on "
        "<a href=\"https://example.com\">our site</a>.</p><ul><li>Bring a towel.</li><li>Wipe equipment "
        "after use.</li><li>Return weights to the rack.</li></ul><blockquote><p>Staff may ask anyone who "
        "breaks these rules to leave.</p></blockquote><ol><li>Fees are due monthly.</li><li>Late fees "
        "apply after <u>ten days</u>.</li></ol><p>Lockers are emptied at closing time; items left behind "
        "are kept for <s>seven</s> fourteen days.</p>");
    QString html;
    while (html.size() < 50 * 1024)
        html += section;
    return html;
}

constexpr int kViewport = 1080;

// viewport: the height of the image painted into; 0: all of the text.
QImage showOnce(const QString &html, int viewport = 0)
{
    HtmlText text(html, agreementStyle(), kAccent);
    text.resize(kWidth, text.heightForWidth(kWidth));
    QImage image(kWidth, viewport > 0 ? qMin(viewport, text.height()) : text.height(),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    text.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

std::vector<double> timesShow(const QString &html, int viewport, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        showOnce(html, viewport);
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    return times;
}

void measure(const char *name, const QString &html, int runs)
{
    showOnce(html); // fonts and glyph caches warm, as in a running kiosk
    HtmlText probe(html, agreementStyle(), kAccent);
    const int height = probe.heightForWidth(kWidth);
    const std::vector<double> screenMs = timesShow(html, kViewport, runs);
    const std::vector<double> wholeMs = timesShow(html, 0, runs);
    const double screen = median(screenMs);
    const double whole = median(wholeMs);
    std::printf("%s (%lld characters, %d px high at %d px), median over %d runs: %.2f ms painting one "
                "screen (%d px), %.2f ms painting all\n",
                name, static_cast<long long>(html.size()), height, kWidth, runs, screen, kViewport, whole);
    printFigure(qPrintable(QStringLiteral("agreement text, %1, one screen").arg(QString::fromUtf8(name))), screenMs,
                "ms");
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    loadKioskFonts();

    const QString rules = houseRules();
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--png")); i >= 0 && i + 1 < args.size()) {
        if (!showOnce(rules).save(args[i + 1])) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(args[i + 1]));
            return 1;
        }
    }

    measure("House rules", rules, 200);
    measure("50 KB agreement", largeAgreement(), 30);
    return 0;
}
