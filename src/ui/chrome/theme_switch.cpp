#include "ui/chrome/theme_switch.h"

#include "core/state/kiosk_controller.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/chrome/switch_frame.h"
#include "ui/theming/theme_host.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int glyphSize = 21;
constexpr int switchPadX = 10;

} // namespace

ThemeSwitch::ThemeSwitch(KioskController &controller, bool onDark, QWidget *parent)
    : QAbstractButton(parent), m_controller(controller), m_onDark(onDark)
{
    setObjectName(QStringLiteral("themeSwitch"));
    // Never takes the keyboard focus: a tap must not pull it away from a
    // field being typed into, and Space or Enter typed on the page must
    // never switch the theme the customer did not touch.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &ThemeSwitch::toggle);
    connect(&controller, &KioskController::changed, this, &ThemeSwitch::sync);
    sync();
}

bool ThemeSwitch::dark() const
{
    // A switch built before its page joins the window learns the palette
    // when it is shown.
    const KioskTheme *theme = ThemeHost::find(this);
    return theme && theme->palette.isDark();
}

void ThemeSwitch::toggle()
{
    m_controller.setDark(!dark());
}

void ThemeSwitch::sync()
{
    const bool isDark = dark();
    const QString label = m_controller.t().get(isDark ? QStringLiteral("theme_light") : QStringLiteral("theme_dark"));
    if (label != text()) {
        setText(label);
        setAccessibleName(label);
    }
    if (isDark != m_shownDark) {
        m_shownDark = isDark;
        update();
    }
}

QSize ThemeSwitch::sizeHint() const
{
    const int edge = 2 * SwitchFrame::inset;
    const QMargins touch = SwitchFrame::touchMargins;
    return QSize(edge + 2 * switchPadX + glyphSize, SwitchFrame::height()).grownBy(touch);
}

void ThemeSwitch::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    sync();
}

void ThemeSwitch::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        sync();
        update();
    }
}

void ThemeSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SwitchFrame::paint(painter, this, m_onDark);

    const QColor foreground = m_onDark ? QColor(Qt::white) : KioskColors::of(this).palette.text;
    const int inset = SwitchFrame::inset;
    const QRectF area = QRectF(SwitchFrame::drawnRect(this)).adjusted(inset, inset, -inset, -inset);
    SwitchFrame::paintPress(painter, area, foreground, isDown());

    painter.setFont(iconFont(glyphSize));
    painter.setPen(foreground);
    painter.drawText(area, Qt::AlignCenter, materialIcon(dark() ? "light_mode" : "dark_mode"));
}
