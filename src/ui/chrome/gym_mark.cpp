/*
 * Shows the gym's logo at a fixed height, or, when no logo decodes, a rounded tile with the first
 * character of the gym's name. sync reads the controller's styled appearance and picks the
 * dark-background logo only when one exists and the mark sits on a dark page. It decodes the bytes
 * only when they differ from the last ones, sizes the widget to the logo's proportions and
 * refreshes the letter and accessible name. It runs at construction, on every controller or
 * appearance change, on show and on palette or style changes. paintEvent draws the logo or the
 * tile according to whether m_logo is null.
 */
#include "ui/chrome/gym_mark.h"

#include "core/state/kiosk_controller.h"
#include "core/theme/kiosk_theme.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/theming/theme_host.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

GymMark::GymMark(KioskController &controller, qreal size, std::optional<QColor> color, std::optional<bool> onDark,
                 QWidget *parent)
    : QWidget(parent), m_controller(controller), m_size(size), m_color(std::move(color)), m_onDark(onDark)
{
    setObjectName(QStringLiteral("gymMark"));
    // The rounded corners leave pixels unpainted, so whatever lies beneath shows there.
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&controller, &KioskController::changed, this, &GymMark::sync);
    connect(&controller.styledAppearance(), &AppearanceValue::changed, this, &GymMark::sync);
    sync();
}

QString GymMark::monogramOf(const QString &gymName)
{
    // Surrounding blanks would only give an empty-looking tile.
    const QString name = gymName.trimmed().isEmpty() ? Appearance().gymName : gymName.trimmed();
    // Starting at position 0, the first boundary found ends the first grapheme, e.g. "e" plus a
    // combining accent gives 2; toNextBoundary yields -1 when there is none, so one unit is taken
    // instead.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    return name.left(end > 0 ? end : 1).toUpper();
}

bool GymMark::onDarkBackground() const
{
    // A side given at construction overrides the theme; without a theme found, the page counts as
    // light.
    if (m_onDark)
        return *m_onDark;
    // A mark built before its page joins the window learns the palette when
    // it is shown.
    const KioskTheme *theme = ThemeHost::find(this);
    return theme && theme->palette.isDark();
}

void GymMark::sync()
{
    const Appearance &appearance = m_controller.styledAppearance().value();
    QByteArray bytes;
    // No logo bytes at all leave bytes empty, which clears m_logo below and brings the monogram
    // back.
    if (appearance.logoDark && onDarkBackground())
        bytes = *appearance.logoDark;
    else if (appearance.logo)
        bytes = *appearance.logo;

    bool changed = false;
    QSize wanted(qRound(m_size), qRound(m_size));
    if (bytes != m_logoBytes) {
        changed = true;
        m_logoBytes = bytes;
        // Decoded here, before the next paint, so the old logo stays until the
        // new one can be drawn. A logo that does not decode leaves the tile.
        m_logo = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
    }
    if (!m_logo.isNull() && m_logo.height() > 0)
        wanted.setWidth(qMax(1, qRound(m_size * m_logo.width() / m_logo.height())));
    // setFixedSize pins both minimum and maximum, so checking the minimum too catches a size the
    // layout has not applied yet.
    if (size() != wanted || minimumSize() != wanted)
        setFixedSize(wanted);

    const QString letter = monogramOf(appearance.gymName);
    changed = changed || letter != m_letter;
    m_letter = letter;
    // The full name, not the letter, is what assistive tools read.
    if (accessibleName() != appearance.gymName)
        setAccessibleName(appearance.gymName);
    if (changed)
        update();
}

QSize GymMark::sizeHint() const
{
    // setFixedSize in sync made the minimum equal to the wanted size, so this follows the logo's
    // proportions.
    return minimumSize();
}

void GymMark::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window's theme may be found only now, switching between the light and dark logo.
    sync();
}

void GymMark::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A theme installed on the window can turn the page dark.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        sync();
        // sync repaints only on a new logo or letter, but the tile's palette colours may have
        // changed alone.
        update();
    }
}

void GymMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_logo.isNull())
        paintMonogram(painter);
    else
        paintLogo(painter);
}

void GymMark::paintLogo(QPainter &painter) const
{
    const QRectF box(0, 0, width(), height());
    QPainterPath clip;
    // The logo's corners are rounded at 0.2 of the size, a little tighter than the tile's 0.25.
    clip.addRoundedRect(box, 0.2 * m_size, 0.2 * m_size);
    painter.setClipPath(clip);
    // The widget already has the logo's proportions: the image fills it.
    painter.drawImage(box, m_logo);
}

void GymMark::paintMonogram(QPainter &painter) const
{
    const KioskPalette palette = KioskColors::of(this).palette;
    const QRectF box(0, 0, m_size, m_size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.value_or(palette.primary));
    painter.drawRoundedRect(box, 0.25 * m_size, 0.25 * m_size);

    TextStyle letter;
    letter.pixelSize = 0.5 * m_size;
    letter.weight = 700;
    painter.setFont(letter.font());
    // White suits a caller's colour; the palette's own fill pairs with its onPrimary.
    painter.setPen(m_color ? QColor(Qt::white) : palette.onPrimary);
    painter.drawText(box, Qt::AlignCenter, m_letter);
}
