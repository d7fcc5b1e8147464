/*
 * Draws a checkable button as a rounded box whose fill colour, outline colour, outline width and
 * label colour all follow one number, m_fill, from 0 (plain) to 1 (chosen). setChosen either sets
 * that number at once or hands it to m_fade, and each step of the fade repaints both the box and
 * the separate label child. The label sits inside the padding and lets mouse events through to the
 * button, and the chip's size is the label's plus that padding.
 */
#include "ui/widgets/choice_chip.h"

#include "core/theme/colors.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/theming/styled_label.h"
#include "ui/access/kiosk_accessibility.h"

#include <QEvent>
#include <QPainter>

ChoiceChip::ChoiceChip(const QString &label, qreal pixelSize, int weight, qreal chosenOutline, QWidget *parent)
    : QAbstractButton(parent), m_chosenOutline(chosenOutline)
{
    // The checked state changes only through setChosen, because nextCheckState does nothing when
    // the chip is clicked.
    setCheckable(true);
    // One choice of several; a page whose chips are tabs says so.
    KioskAccessibility::setRole(this, QAccessible::RadioButton);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The label's colour is read whenever it paints, so it follows the fade.
    m_label = new StyledLabel(
        [this, pixelSize, weight](const KioskTheme &theme) {
            // The colour goes from text at m_fill 0 to onPrimary at 1, reading m_fill each time
            // the label paints; at 0.5 it is halfway between the two.
            return TextStyle::roboto(pixelSize, weight,
                                     mixColors(theme.palette.text, theme.palette.onPrimary, m_fill));
        },
        this);
    m_label->setAlignment(Qt::AlignCenter);
    // Presses and releases land on the chip itself, which gives it isDown() for the pressed wash
    // and emits clicked().
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setLabel(label);

    m_fade.setDuration(fadeMs);
    // The label is a widget of its own, so each step updates it as well as the chip.
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_fill = value.toReal();
        update();
        m_label->update();
    });
}

void ChoiceChip::setLabel(const QString &label)
{
    setText(label);
    setAccessibleName(label);
    m_label->setText(label);
    updateGeometry();
}

void ChoiceChip::setChosen(bool chosen, bool animate)
{
    // Setting the same state again returns here, so the fade is not restarted.
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    setChecked(chosen);
    const qreal target = chosen ? 1.0 : 0.0;
    // A fade already running is stopped and the next one starts from the current m_fill. For
    // example, if the chip is deselected at 0.4 on its way to 1, it fades from 0.4 back to 0.
    m_fade.stop();
    // A hidden chip jumps straight to its new look, so no fade runs unseen.
    if (animate && isVisible()) {
        m_fade.setStartValue(m_fill);
        m_fade.setEndValue(target);
        m_fade.start();
    } else {
        m_fill = target;
        update();
        m_label->update();
    }
}

void ChoiceChip::setPadding(const QMargins &padding)
{
    m_padding = padding;
    updateGeometry();
    // Called directly with no event so the label moves into the new padding at the current size;
    // resizeEvent ignores its argument.
    resizeEvent(nullptr);
}

QColor ChoiceChip::fillColor() const
{
    const KioskPalette palette = KioskColors::of(this).palette;
    return mixColors(palette.surface, palette.primary, m_fill);
}

QColor ChoiceChip::outlineColor() const
{
    const KioskPalette palette = KioskColors::of(this).palette;
    return mixColors(palette.outline, palette.primary, m_fill);
}

QColor ChoiceChip::labelColor() const
{
    return m_label->textColor();
}

QSize ChoiceChip::sizeHint() const
{
    // For example, a label of 80×24 with the default padding of 20 and 12 gives a chip of 120×48.
    const QSize label = m_label->sizeHint();
    return {label.width() + m_padding.left() + m_padding.right(),
            label.height() + m_padding.top() + m_padding.bottom()};
}

QSize ChoiceChip::minimumSizeHint() const
{
    return sizeHint();
}

void ChoiceChip::resizeEvent(QResizeEvent *)
{
    m_label->setGeometry(rect().marginsRemoved(m_padding));
}

void ChoiceChip::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        update();
    }
}

void ChoiceChip::paintEvent(QPaintEvent *)
{
    const KioskColors colors = KioskColors::of(this);
    // The outline is 1 px when plain and m_chosenOutline when chosen, in between while fading. For
    // example, with a chosen outline of 3 at m_fill 0.5 it is 2.
    const qreal outline = 1 + (m_chosenOutline - 1) * m_fill;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = outline / 2;
    // The box is inset by half the pen width so the stroke stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    // The radius is capped at half the box's shorter side and reduced by half the pen width, so
    // the outline's outer edge follows the theme radius; it never goes below 0.
    const qreal r = qMax(0.0, qMin(colors.radius, qMin(box.width(), box.height()) / 2) - half);
    painter.setPen(QPen(outlineColor(), outline));
    painter.setBrush(fillColor());
    painter.drawRoundedRect(box, r, r);
    // While pressed, a 10% wash of the label colour is laid over the same shape.
    if (isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(labelColor(), 0.10));
        painter.drawRoundedRect(box, r, r);
    }
}
