#include "ui/widgets/link_button.h"

#include "core/theme/colors.h"
#include "ui/theming/styled_label.h"
#include "ui/theming/theme_host.h"
#include "ui/widgets/glyph_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

LinkButton::LinkButton(const QString &iconName, qreal pixelSize, int weight, QColor KioskPalette::*color,
                       QWidget *parent)
    : QAbstractButton(parent), m_color(color)
{
    // A tap must not pull the focus away from anything being typed into.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover, false);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setMinimumHeight(minimumTouch);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padX, padY, padX, padY);
    row->setSpacing(iconGap);
    // The glyph a little taller than the letters, as Material sets icons by text.
    m_glyph = new GlyphLabel(iconName, qRound(pixelSize * 1.3), color, this);
    m_label = new StyledLabel(StyledLabel::fixed(pixelSize, weight, color), this);
    for (QWidget *part : {static_cast<QWidget *>(m_glyph), static_cast<QWidget *>(m_label)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_glyph, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 1, Qt::AlignVCenter);
}

QString LinkButton::label() const
{
    return m_label->text();
}

void LinkButton::setLabel(const QString &label)
{
    if (m_label->text() == label)
        return;
    m_label->setText(label);
    setText(label);
    setAccessibleName(label);
    updateGeometry();
}

void LinkButton::paintEvent(QPaintEvent *)
{
    if (!isDown())
        return;
    // No hover look: on a touch screen the pointer stays where the finger lifted.
    const KioskTheme &theme = ThemeHost::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(theme.palette.*m_color, 0.10));
    const qreal r = theme.buttonRadius();
    painter.drawRoundedRect(QRectF(rect()), r, r);
}

void LinkButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}
