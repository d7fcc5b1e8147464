/*
 * Builds the row for one agreement on the details page and the tick box inside it. TickBox keeps
 * the ticked and error flags and draws colours blended from the look it last showed towards the
 * look those flags give now, driven by an animation from 0 to 1 that repaints on every step.
 * AgreementTick puts two invisible tap groups side by side. One holds the box and the "agree to"
 * text and emits toggled; the other holds the underlined title and emits readRequested. The
 * required line sits under them. The box changes only when the owner calls setState, for example
 * after it handles toggled.
 */
#include "ui/screens/sale/agreement_tick.h"

#include "ui/access/kiosk_accessibility.h"
#include "core/theme/colors.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/theming/kiosk_fonts.h"
#include "ui/theming/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Space between the box and the text beside it; the error line is indented by the box's side plus
// this gap, so its text starts under the "agree to" text.
constexpr int textGap = 12;
// The box and the title are drawn smaller than a finger; the rows that take
// their taps are not.
constexpr int fingerHeight = 48;

// A group of widgets that acts as one button: a press anywhere on it counts.
class TapGroup : public QAbstractButton {
public:
    explicit TapGroup(QWidget *parent = nullptr) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    // QAbstractButton has no size of its own, so every size here comes from the layout.
    // heightForWidth lets a wrapping title make the group taller.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }
    bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return layout() ? layout()->totalHeightForWidth(width) : -1; }

protected:
    // Paints nothing itself; only its children are seen.
    void paintEvent(QPaintEvent *) override {}
};

} // namespace

TickBox::TickBox(QWidget *parent) : QWidget(parent)
{
    setFixedSize(side, side);
    // Taps pass through the box to the tap group beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_change.setDuration(animationMs);
    m_change.setStartValue(0.0);
    m_change.setEndValue(1.0);
    connect(&m_change, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

TickBox::Look TickBox::look() const
{
    const KioskPalette p = KioskColors::of(this).palette;
    // Error outline wins over ticked: a ticked box with the error shown gets a primary fill and a
    // danger outline.
    return {m_ticked ? p.primary : p.surfaceHigh, m_error ? p.dangerText : m_ticked ? p.primary : p.outline};
}

void TickBox::setState(bool ticked, bool showError)
{
    // An unchanged state returns early, so a glide already running is not restarted.
    if (ticked == m_ticked && showError == m_error)
        return;
    // From whatever is drawn now, also in the middle of a change.
    const Look to = look();
    // t is how far the running glide has got. Mixing m_from into the old target at t gives the
    // colour on screen now. Halfway through (t = 0.5), the new start is the midpoint, so the next
    // glide begins there without a jump. On the first change m_from is invalid, and the start is
    // the current look.
    const qreal t = m_change.state() == QAbstractAnimation::Running ? m_change.currentValue().toReal() : 1.0;
    m_from = {mixColors(m_from.fill.isValid() ? m_from.fill : to.fill, to.fill, t),
              mixColors(m_from.outline.isValid() ? m_from.outline : to.outline, to.outline, t)};
    m_ticked = ticked;
    m_error = showError;
    // Stop, then start, so the glide runs again from 0.
    m_change.stop();
    m_change.start();
}

void TickBox::paintEvent(QPaintEvent *)
{
    const KioskColors colors = KioskColors::of(this);
    const Look to = look();
    const qreal t = m_change.state() == QAbstractAnimation::Running ? m_change.currentValue().toReal() : 1.0;
    // Before any change m_from is invalid, and the box is drawn straight in its target colours.
    const QColor fill = m_from.fill.isValid() ? mixColors(m_from.fill, to.fill, t) : to.fill;
    const QColor outline = m_from.outline.isValid() ? mixColors(m_from.outline, to.outline, t) : to.outline;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The theme's corner radius is held between 4 and 8 px, so the small box keeps a box shape.
    const qreal radius = qBound<qreal>(4, colors.radius, 8);
    // Inset by 1 px, so the 2 px pen is not clipped at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(outline, 2));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
    if (m_ticked) {
        painter.setFont(iconFont(24));
        painter.setPen(colors.palette.onPrimary);
        painter.drawText(rect(), Qt::AlignCenter, materialIcon("check"));
    }
}

AgreementTick::AgreementTick(const Agreement &agreement, QWidget *parent) : QWidget(parent), m_agreement(agreement)
{
    setObjectName(QStringLiteral("agreementTick-") + agreement.id);

    m_toggle = new TapGroup(this);
    m_toggle->setObjectName(QStringLiteral("agreementToggle-") + agreement.id);
    auto *toggleRow = new QHBoxLayout(m_toggle);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    toggleRow->setSpacing(textGap);
    m_box = new TickBox(m_toggle);
    m_agreeTo = new StyledLabel(StyledLabel::fixed(17, 400, &KioskPalette::text), m_toggle);
    m_agreeTo->setAttribute(Qt::WA_TransparentForMouseEvents);
    toggleRow->addWidget(m_box);
    toggleRow->addWidget(m_agreeTo);
    m_toggle->setMinimumHeight(fingerHeight);
    // The tap only reports; the box changes when the owner calls setState.
    connect(m_toggle, &QAbstractButton::clicked, this, &AgreementTick::toggled);

    m_read = new TapGroup(this);
    m_read->setObjectName(QStringLiteral("agreementRead-") + agreement.id);
    auto *readRow = new QHBoxLayout(m_read);
    readRow->setContentsMargins(0, 0, 0, 0);
    m_title = new StyledLabel(agreement.title,
                              [](const KioskTheme &theme) {
                                  TextStyle style = TextStyle::roboto(17, 600, theme.palette.primaryText);
                                  style.underline = true;
                                  return style;
                              },
                              m_read);
    m_title->setWordWrap(true);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    readRow->addWidget(m_title);
    m_read->setAccessibleName(agreement.title);
    KioskAccessibility::setRole(m_read, QAccessible::Link);
    // A button may not shrink below its size hint, which is a long title on
    // one line; the title wraps instead.
    QSizePolicy wraps(QSizePolicy::Preferred, QSizePolicy::Preferred);
    wraps.setHeightForWidth(true);
    m_read->setSizePolicy(wraps);
    m_read->setMinimumHeight(fingerHeight);
    connect(m_read, &QAbstractButton::clicked, this, &AgreementTick::readRequested);

    m_required = new StyledLabel(StyledLabel::fixed(14, 400, &KioskPalette::dangerText), this);
    m_required->setObjectName(QStringLiteral("agreementRequired-") + agreement.id);
    m_required->setWordWrap(true);
    m_required->hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(m_toggle, 0, Qt::AlignVCenter);
    row->addWidget(m_read, 1, Qt::AlignVCenter);
    column->addLayout(row);
    auto *errorRow = new QHBoxLayout;
    errorRow->setContentsMargins(TickBox::side + textGap, 0, 0, 0);
    errorRow->addWidget(m_required);
    column->addLayout(errorRow);
}

void AgreementTick::setTexts(const QString &agreeTo, const QString &required)
{
    m_agreeTo->setText(agreeTo);
    m_toggle->setAccessibleName(agreeTo + QLatin1Char(' ') + m_agreement.title);
    m_required->setText(required);
}

void AgreementTick::setState(bool ticked, bool showError)
{
    m_box->setState(ticked, showError);
    // The toggle carries the ticked state as its checked state, set from the caller's value after
    // every call.
    m_toggle->setCheckable(true);
    m_toggle->setChecked(ticked);
    m_required->setVisible(showError);
}

bool AgreementTick::errorShown() const
{
    // isVisibleTo(this) reports the error as shown even while the row itself is hidden.
    return m_required->isVisibleTo(this);
}
