// Any bytes as an agreement text, taken the whole way the agreement dialog
// takes it: the widget parses it, shapes its texts, breaks them into lines
// at a wide, a narrow and a one-pixel width, and paints. None of it may
// crash, leak or trip a sanitizer, and a height must never be negative.

#include "core/theme/kiosk_theme.h"
#include "ui/widgets/html_text.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

namespace {

// Painting costs far more than parsing; a tall text is painted only as far
// as a window would show it.
constexpr int kPaintedHeight = 600;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own arguments, not libFuzzer's: Qt takes out the options it
    // knows, and libFuzzer still has to read its own.
    static int argc = 1;
    static char name[] = "fuzz_html_text";
    static char *argv[] = {name, nullptr};
    // Lives for the whole run; libFuzzer leaves without unwinding.
    static QApplication *app = new QApplication(argc, argv);
    Q_UNUSED(app);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TextStyle body = TextStyle::roboto(17, 400, QColor(0x1F, 0x23, 0x28));
    body.lineHeight = 1.5;
    HtmlText text(html, body, QColor(0x1D, 0x4E, 0xD8));

    const int wide = text.heightForWidth(560);
    if (wide < 0 || text.heightForWidth(48) < 0 || text.heightForWidth(1) < 0)
        std::abort();
    if (text.sizeHint().height() < 0)
        std::abort();

    text.resize(560, qMin(wide, kPaintedHeight));
    QImage image(text.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    text.render(&image);
    return 0;
}
