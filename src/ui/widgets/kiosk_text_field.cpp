/*
 * Draws a display-only input box whose value comes from a TextEditingController: a caption above,
 * a rounded box with an optional icon, the value and a blinking caret, and an optional error line
 * under it. The page drives it through setFocused and setError, and each change of look restarts
 * m_emphasis so that borderColor and borderWidth glide from the values captured in animateBox to
 * the new target. resizeEvent lays out the caption and error and fixes the widget's own height
 * from them and the box. Value changes reach a screen reader as text updates, and a press on the
 * box only emits tapped().
 */
#include "ui/widgets/kiosk_text_field.h"

#include "core/theme/colors.h"
#include "ui/theming/kiosk_fonts.h"
#include "ui/theming/styled_label.h"
#include "ui/theming/theme_host.h"
#include "ui/widgets/text_editing.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>
#include <utility>

namespace {

constexpr int labelInset = 4;
constexpr int labelGap = 8;
constexpr int fieldPadX = 16;
constexpr int padY = 18;
constexpr int fieldIconSize = 24;
constexpr int iconGap = 12;
constexpr int caretGap = 2;
constexpr int errorGap = 6;
// Width of the gradient that covers the cut-off end of a value too long for the box.
constexpr qreal fadeWidth = 32;

QFont valueFont()
{
    // One font both sizes the box in boxHeight and draws the value in paintEvent, so the two
    // always agree; the colour is unused since only the font is taken.
    return TextStyle::roboto(23, 500, QColor()).font();
}

} // namespace

KioskTextField::KioskTextField(Scheduler &scheduler, TextEditingController *controller, const QString &label,
                               QWidget *parent)
    : QWidget(parent), m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("kioskTextField"));
    // Display only: the hardware keyboard's input keeps the focus.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The caption's colour depends on m_focused, which is why setFocused repaints m_label.
    m_label = new StyledLabel(label, [this](const KioskTheme &theme) {
        return TextStyle::roboto(15, 600, m_focused ? theme.palette.text : theme.palette.muted);
    }, this);
    m_label->setObjectName(QStringLiteral("fieldLabel"));
    m_error = new StyledLabel(StyledLabel::fixed(14, 500, &KioskPalette::dangerText), this);
    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->setWordWrap(true);
    m_error->hide();
    setAccessibleName(label);

    // m_emphasis runs from 0 to 1 over borderFadeMs, and each frame repaints; borderColor and
    // borderWidth read its current value while it runs.
    m_emphasis.setDuration(borderFadeMs);
    m_emphasis.setStartValue(0.0);
    m_emphasis.setEndValue(1.0);
    connect(&m_emphasis, &QVariantAnimation::valueChanged, this, [this] { update(); });
    setController(controller);
}

KioskTextField::~KioskTextField() = default;

void KioskTextField::setController(TextEditingController *controller)
{
    // Drops the old controller's connection first, so that a previous controller's changes no
    // longer repaint or announce this field.
    disconnect(m_changed);
    m_controller = controller;
    if (controller)
        m_changed = connect(controller, &TextEditingController::changed, this, [this] {
            update();
            announceValue();
        });
    update();
    // Announces at once, so a screen reader hears the new controller's value; with a null
    // controller the shown text is empty.
    announceValue();
}

TextEditingController *KioskTextField::controller() const
{
    return m_controller;
}

QString KioskTextField::label() const
{
    return m_label->text();
}

QString KioskTextField::errorText() const
{
    return m_hasError ? m_error->text() : QString();
}

void KioskTextField::announceValue()
{
    const QString shown = shownText();
    // Compares against the last announced shown text, not the raw value: turning obscuring on for
    // "abc" changes "abc" to "•••" and is announced, while an edit that leaves the shown text the
    // same sends nothing.
    if (shown == m_announced)
        return;
    // m_announced is kept current even while no screen reader is active, so one that starts later
    // is told changes against the present value.
    const QString before = std::exchange(m_announced, shown);
    if (!QAccessible::isActive())
        return;
    // The whole old text, from position 0, is reported as replaced by the new one.
    QAccessibleTextUpdateEvent event(this, 0, before, shown);
    QAccessible::updateAccessibility(&event);
}

void KioskTextField::setLabel(const QString &label)
{
    m_label->setText(label);
    setAccessibleName(label);
}

void KioskTextField::setError(std::optional<QString> error)
{
    const bool had = m_hasError;
    m_hasError = error.has_value();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(m_hasError);
    // The box restarts its glide only when an error appears or disappears; replacing one message
    // with another does not.
    if (had != m_hasError)
        animateBox();
    updateGeometry();
    // Lays out again at once, since the widget's fixed height depends on whether the error line
    // shows; resizeEvent does not use its argument.
    resizeEvent(nullptr);
}

void KioskTextField::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    // Captures the look before m_focused changes; if a glide is still running, the in-between
    // colour and width are what get captured, so the box does not jump.
    animateBox();
    m_focused = focused;
    m_label->update();
    if (focused) {
        // Restarts the blink so the caret is on the moment the field becomes active, then scrolls
        // it into view.
        startBlinking();
        bringIntoView();
    } else {
        m_blink.cancel();
    }
    update();
}

void KioskTextField::bringIntoView()
{
    // Focus moves by Done and Tab too, to a field that may be scrolled out
    // of a short page (a docked keyboard leaves little of it).
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        auto *scroll = qobject_cast<QScrollArea *>(w);
        if (!scroll)
            continue;
        // Only the nearest scroll area is adjusted; a hidden field or an empty scroll area scrolls
        // nothing.
        if (!isVisible() || !scroll->widget())
            return;
        // The caption, the box and any message under it. Where so little of
        // the page shows that not all of it fits, the caption gives way, and
        // then the top of the box: what is wrong is what must be read.
        const int room = scroll->viewport()->height();
        const int origin = mapTo(scroll->widget(), QPoint()).y();
        int top = origin - 12;
        int bottom = origin + height() + 12;
        // With a viewport of 300, origin 1000, height 400 and box top 30: top 988 and bottom 1412
        // span 424, too much, so top becomes 1030 and bottom 1400; then top becomes max(1030,
        // 1100) = 1100, and from scroll value 900 the bar moves to 1100.
        if (bottom - top > room) {
            top = origin + boxRect().top();
            bottom = origin + height();
        }
        top = qMax(top, bottom - room);
        QScrollBar *bar = scroll->verticalScrollBar();
        if (top < bar->value())
            bar->setValue(top);
        else if (bottom > bar->value() + room)
            bar->setValue(bottom - room);
        return;
    }
}

void KioskTextField::setIcon(const QString &materialName)
{
    m_icon = materialName;
    update();
}

void KioskTextField::setObscure(bool obscure)
{
    m_obscure = obscure;
    update();
    announceValue();
}

void KioskTextField::startBlinking()
{
    // On for the first half of every second, from the moment the field
    // becomes the active one.
    m_caretOn = true;
    m_blink = m_scheduler.periodic(blinkMs, [this] {
        m_caretOn = !m_caretOn;
        update();
    });
}

void KioskTextField::animateBox()
{
    // From what is shown now to the new look; nothing to glide from before
    // the field is in a themed window.
    if (!ThemeHost::find(this))
        return;
    m_fromBorder = borderColor();
    m_fromWidth = borderWidth();
    // Stop before start makes the glide restart from 0 even when one is under way.
    m_emphasis.stop();
    m_emphasis.start();
}

QString KioskTextField::shownText() const
{
    const QString text = m_controller ? m_controller->text() : QString();
    return m_obscure ? QString(text.size(), QChar(0x2022)) : text;
}

QColor KioskTextField::borderColor() const
{
    const KioskPalette &p = ThemeHost::of(this).palette;
    // An error outranks focus: a focused field in error has the danger border.
    const QColor target = m_hasError ? p.dangerText : m_focused ? p.primaryText : p.outline;
    if (m_emphasis.state() != QAbstractAnimation::Running)
        return target;
    return mixColors(m_fromBorder, target, m_emphasis.currentValue().toReal());
}

qreal KioskTextField::borderWidth() const
{
    const qreal target = m_hasError || m_focused ? 2.0 : 1.5;
    if (m_emphasis.state() != QAbstractAnimation::Running)
        return target;
    // Linear between the captured width and the target: from 1.5 to 2.0 at progress 0.5 gives
    // 1.75.
    return m_fromWidth + (target - m_fromWidth) * m_emphasis.currentValue().toReal();
}

QColor KioskTextField::fillColor() const
{
    const KioskTheme &theme = ThemeHost::of(this);
    return theme.inputFill();
}

int KioskTextField::boxHeight() const
{
    const int line = int(std::ceil(QFontMetricsF(valueFont()).height()));
    // Two paddings plus the tallest of the text line, the caret and the icon: with a 28-pixel
    // line, 36 + 28 = 64.
    return 2 * padY + qMax(line, qMax(caretHeight, fieldIconSize));
}

QRect KioskTextField::boxRect() const
{
    // Depends on the caption's current height, so resizeEvent must size m_label before it calls
    // boxRect.
    const int top = m_label->height() + labelGap;
    return QRect(0, top, width(), boxHeight());
}

void KioskTextField::resizeEvent(QResizeEvent *)
{
    const int labelHeight = m_label->sizeHint().height();
    m_label->setGeometry(labelInset, 0, qMax(0, width() - labelInset), labelHeight);
    const QRect box = boxRect();
    int height = box.bottom() + 1;
    if (m_hasError) {
        // Wraps the message to the caption's width; the floor of 1 keeps the width positive on a
        // field narrower than the inset.
        const int errorHeight = m_error->heightForWidth(qMax(1, width() - labelInset));
        m_error->setGeometry(labelInset, box.bottom() + 1 + errorGap, qMax(0, width() - labelInset), errorHeight);
        height += errorGap + errorHeight;
    }
    // Sets the height only when it differs, so a repeated layout does not trigger a new geometry
    // change each time.
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
}

void KioskTextField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Colours are read from the theme at paint time, so a style or palette change only needs a
    // repaint.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        update();
}

void KioskTextField::mousePressEvent(QMouseEvent *event)
{
    // Only presses on the box count; a press on the caption or the error line goes to QWidget's
    // own handling.
    if (boxRect().contains(event->position().toPoint())) {
        Q_EMIT tapped();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void KioskTextField::paintEvent(QPaintEvent *)
{
    const KioskTheme &theme = ThemeHost::of(this);
    const KioskPalette &p = theme.palette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF box = boxRect();
    const qreal radius = theme.inputRadius();
    const qreal line = borderWidth();
    const QColor fill = fillColor();
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
    painter.setPen(QPen(borderColor(), line));
    painter.setBrush(Qt::NoBrush);
    // The stroke is inset by half its width so all of it lies inside the box, and the radius
    // shrinks by the same amount to stay concentric: a 2-pixel line is inset 1 with radius minus
    // 1.
    painter.drawRoundedRect(box.adjusted(line / 2, line / 2, -line / 2, -line / 2), radius - line / 2,
                            radius - line / 2);

    QRectF content = box.adjusted(fieldPadX, padY, -fieldPadX, -padY);
    if (!m_icon.isEmpty()) {
        painter.setFont(iconFont(fieldIconSize));
        painter.setPen(m_focused ? p.primaryText : p.muted);
        painter.drawText(QRectF(content.left(), content.top(), fieldIconSize, content.height()), Qt::AlignCenter,
                         materialIcon(m_icon));
        // An icon takes 24 + 12 = 36 pixels from the left of the value's area.
        content.setLeft(content.left() + fieldIconSize + iconGap);
    }

    // The value on one line; the caret always after its end.
    const QString text = shownText();
    const QFont font = valueFont();
    const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
    const qreal caretRoom = m_focused ? caretGap + caretWidth : 0;
    // Room for the caret is kept only while focused: a content width of 300 leaves 296 for the
    // text.
    const qreal room = content.width() - caretRoom;
    painter.save();
    // The clip stays within the content horizontally, cutting the value at its right edge, but
    // extends by padY vertically so tall glyphs are not cut.
    painter.setClipRect(content.adjusted(0, -padY, 0, padY));
    painter.setFont(font);
    painter.setPen(p.text);
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    if (advance > room) {
        // The end that does not fit fades into the box.
        const QRectF fade(content.left() + room - fadeWidth, box.top() + line, fadeWidth + caretRoom,
                          box.height() - 2 * line);
        QLinearGradient gradient(fade.topLeft(), fade.topRight());
        gradient.setColorAt(0, withAlpha(fill, 0));
        // The gradient turns fully opaque where the caret's strip begins: with caretRoom 4 and a
        // fade 36 wide, solid from about 0.89 onward, so the text never shows under the caret.
        gradient.setColorAt(qMax(0.0, 1 - caretRoom / fade.width()), fill);
        gradient.setColorAt(1, fill);
        painter.fillRect(fade, gradient);
    }
    painter.restore();

    if (caretVisible()) {
        // The caret is clamped to the room: with advance 350 and room 296 it sits at left + 296 +
        // 2, over the faded end.
        const qreal x = content.left() + qMin(advance, room) + caretGap;
        const qreal y = content.center().y() - caretHeight / 2.0;
        painter.fillRect(QRectF(x, y, caretWidth, caretHeight), p.primaryText);
    }
}
