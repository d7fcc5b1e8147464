#include "ui/widgets/keyboard_key.h"

#include "core/theme/colors.h"
#include "ui/theming/kiosk_fonts.h"
#include "ui/theming/theme_host.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr qreal keyIconSize = 26;
constexpr qreal sidePadding = 6;

// A key that takes no taps (the PIN pad during a lockout) must not look as if
// it did: no primary colour, no toggle, faded as a disabled control.
constexpr qreal disabledFill = 0.4;
constexpr qreal disabledInk = 0.38;

QFont labelFont(qreal pixelSize)
{
    return TextStyle::roboto(pixelSize, 600, QColor()).font();
}

// What a screen reader says for the key: its label, or for a key that
// shows only a glyph, the key's name (the same on every keyboard, as
// printed on hardware keys).
QString spokenName(const KeySpec &spec)
{
    if (!spec.label.isEmpty())
        return spec.label;
    switch (spec.action) {
    case KeySpec::Action::backspace:
        return QStringLiteral("Backspace");
    case KeySpec::Action::shift:
        return QStringLiteral("Shift");
    case KeySpec::Action::done:
        return QStringLiteral("Done");
    default:
        return spec.types == u" " ? QStringLiteral("Space") : spec.icon;
    }
}

} // namespace

KeyboardKey::KeyboardKey(Scheduler &scheduler, const KeySpec &spec, bool hasLongPress, QWidget *parent)
    : QAbstractButton(parent), m_scheduler(scheduler), m_spec(spec), m_hasLongPress(hasLongPress)
{
    setObjectName(QStringLiteral("key"));
    // A key must never take the focus away from the hardware keyboard's input.
    setFocusPolicy(Qt::NoFocus);
    setLabel(spec.label);
    if (spec.action == KeySpec::Action::shift) {
        // Shift reads as on or off; only the keyboard turns it, on a tap.
        setCheckable(true);
        setChecked(spec.active);
    }
}

void KeyboardKey::setLabel(const QString &label)
{
    m_spec.label = label;
    setText(label.isEmpty() ? m_spec.icon : label);
    setAccessibleName(spokenName(m_spec));
    update();
}

QColor KeyboardKey::fillColor() const
{
    const KioskPalette &p = ThemeHost::of(this).palette;
    if (!isEnabled())
        return withAlpha(p.surfaceHigh, disabledFill);
    if (m_spec.primary)
        return p.primary;
    if (m_spec.active)
        return withAlpha(p.primary, 0.35);
    if (m_spec.special)
        return withAlpha(p.surfaceHigh, 0.6);
    return p.surfaceHigh;
}

QColor KeyboardKey::contentColor() const
{
    const KioskPalette &p = ThemeHost::of(this).palette;
    if (!isEnabled())
        return withAlpha(p.text, disabledInk);
    return m_spec.primary ? p.onPrimary : p.text;
}

qreal KeyboardKey::labelPixelSize() const
{
    const qreal wanted = m_spec.label.size() < 3 ? 24 : 18;
    const qreal room = width() - 2 * sidePadding;
    const qreal natural = QFontMetricsF(labelFont(wanted)).horizontalAdvance(m_spec.label);
    // Scaled down to fit, never up.
    if (natural <= room || natural <= 0)
        return wanted;
    return qMax(1.0, wanted * room / natural);
}

void KeyboardKey::startHold()
{
    m_heldLong = false;
    if (m_hasLongPress) {
        m_hold = m_scheduler.singleShot(longPressMs, [this] {
            m_heldLong = true;
            Q_EMIT longPressed();
        });
    }
}

void KeyboardKey::mousePressEvent(QMouseEvent *event)
{
    startHold();
    QAbstractButton::mousePressEvent(event);
}

void KeyboardKey::touchPress()
{
    if (!isEnabled())
        return;
    startHold();
    setDown(true);
}

void KeyboardKey::touchRelease(bool inside)
{
    if (!isDown())
        return;
    m_hold.cancel();
    setDown(false);
    const bool tap = inside && !m_heldLong;
    m_heldLong = false;
    if (tap && isEnabled())
        Q_EMIT clicked();
}

void KeyboardKey::mouseReleaseEvent(QMouseEvent *event)
{
    m_hold.cancel();
    if (m_heldLong) {
        // The long press already acted; the release is not also a tap.
        setDown(false);
        m_heldLong = false;
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void KeyboardKey::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor());
    painter.drawRoundedRect(box, radius, radius);
    const QColor ink = contentColor();
    if (isDown()) {
        // The touch shows as the content colour laid over lightly.
        painter.setBrush(withAlpha(ink, 0.12));
        painter.drawRoundedRect(box, radius, radius);
    }
    painter.setPen(ink);
    if (!m_spec.icon.isEmpty()) {
        painter.setFont(iconFont(keyIconSize));
        painter.drawText(box, Qt::AlignCenter, materialIcon(m_spec.icon));
        return;
    }
    painter.setFont(labelFont(labelPixelSize()));
    painter.drawText(box.adjusted(sidePadding, 0, -sidePadding, 0), Qt::AlignCenter | Qt::TextSingleLine,
                     m_spec.label);
}
