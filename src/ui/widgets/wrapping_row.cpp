#include "ui/widgets/wrapping_row.h"

#include <QEvent>

namespace {

// The smallest width an expanding control is given beside the others before
// the row wraps instead.
constexpr int leastExpandingWidth = 320;

bool expands(const QWidget *w)
{
    return w->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
}

int naturalWidth(const QWidget *w)
{
    return qMax(w->sizeHint().width(), w->minimumWidth());
}

int heightAt(const QWidget *w, int width)
{
    const int height = w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
    return qBound(w->minimumHeight(), height, w->maximumHeight());
}

} // namespace

WrappingRow::WrappingRow(int gap, int lineGap, QWidget *parent)
    : QWidget(parent), m_gap(gap), m_lineGap(lineGap)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappingRow::addControl(QWidget *control)
{
    addControls({control});
}

void WrappingRow::addControls(const QList<QWidget *> &controls)
{
    for (QWidget *control : controls) {
        control->setParent(this);
        m_controls.append({control, m_gap});
    }
    updateGeometry();
    if (!isVisible())
        return;
    // A child added to a parent on screen stays hidden until shown, as with
    // Qt's own layouts; one hidden on purpose stays so.
    for (QWidget *control : controls)
        if (!(control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            control->show();
    apply();
}

void WrappingRow::setCentered(bool centered)
{
    m_centered = centered;
    apply();
}

void WrappingRow::addStatus(QWidget *status, int gapBefore)
{
    status->setParent(this);
    m_statuses.append({status, gapBefore});
    updateGeometry();
    applyIfShown();
}

QList<WrappingRow::Placed> WrappingRow::arrange(int width, int *height, bool *wrapped) const
{
    QList<Item> controls;
    QList<Item> statuses;
    for (const Item &item : m_controls)
        if (!item.widget->isHidden())
            controls.append(item);
    for (const Item &item : m_statuses)
        if (!item.widget->isHidden())
            statuses.append(item);

    // One line: fixed controls at their width, expanding ones in what is
    // left beside the statuses, the statuses at the right.
    int fixed = 0;
    int expanding = 0;
    int least = 0;
    for (int i = 0; i < controls.size(); ++i) {
        QWidget *w = controls[i].widget;
        fixed += i ? m_gap : 0;
        if (expands(w)) {
            ++expanding;
            least += qMin(leastExpandingWidth, w->maximumWidth());
        } else {
            fixed += naturalWidth(w);
        }
    }
    int statusWidth = 0;
    for (int i = 0; i < statuses.size(); ++i)
        statusWidth += (i ? statuses[i].gapBefore : 0) + naturalWidth(statuses[i].widget);
    const int between = !controls.isEmpty() && !statuses.isEmpty() ? m_gap : 0;

    QList<Placed> placed;
    if (fixed + least + between + statusWidth <= width) {
        *wrapped = false;
        const int share = expanding ? (width - fixed - between - statusWidth) / expanding : 0;
        QList<int> widths;
        int lineHeight = 0;
        for (const Item &item : controls) {
            const int w = expands(item.widget) ? qMin(share, item.widget->maximumWidth()) : naturalWidth(item.widget);
            widths << w;
            lineHeight = qMax(lineHeight, heightAt(item.widget, w));
        }
        for (const Item &item : statuses)
            lineHeight = qMax(lineHeight, heightAt(item.widget, naturalWidth(item.widget)));
        int used = 0;
        for (int i = 0; i < controls.size(); ++i)
            used += (i ? m_gap : 0) + widths[i];
        int x = m_centered && statuses.isEmpty() ? qMax(0, (width - used) / 2) : 0;
        for (int i = 0; i < controls.size(); ++i) {
            QWidget *w = controls[i].widget;
            x += i ? m_gap : 0;
            const int h = heightAt(w, widths[i]);
            placed.append({w, QRect(x, (lineHeight - h) / 2, widths[i], h)});
            x += widths[i];
        }
        int right = width;
        for (qsizetype i = statuses.size() - 1; i >= 0; --i) {
            QWidget *w = statuses[i].widget;
            const int sw = naturalWidth(w);
            const int h = heightAt(w, sw);
            right -= sw;
            placed.append({w, QRect(right, (lineHeight - h) / 2, sw, h)});
            right -= statuses[i].gapBefore;
        }
        *height = lineHeight;
        return placed;
    }

    // Wrapped: the controls flow onto lines of their own, the statuses
    // follow on lines under them.
    *wrapped = true;
    int y = 0;
    int x = 0;
    int lineHeight = 0;
    bool lineStarted = false;
    QList<Placed> line;
    const auto endLine = [&] {
        const int shift = m_centered ? qMax(0, (width - x) / 2) : 0;
        for (Placed &p : line) {
            p.geometry.moveTop(y + (lineHeight - p.geometry.height()) / 2);
            p.geometry.translate(shift, 0);
            placed.append(p);
        }
        line.clear();
        y += lineHeight + m_lineGap;
        x = 0;
        lineHeight = 0;
        lineStarted = false;
    };
    const auto put = [&](QWidget *w, int wanted, int gapBefore) {
        if (lineStarted && x + gapBefore + wanted > width)
            endLine();
        x += lineStarted ? gapBefore : 0;
        const int h = heightAt(w, wanted);
        line.append({w, QRect(x, 0, wanted, h)});
        x += wanted;
        lineHeight = qMax(lineHeight, h);
        lineStarted = true;
    };
    for (const Item &item : controls) {
        QWidget *w = item.widget;
        put(w, qMin(width, expands(w) ? w->maximumWidth() : naturalWidth(w)), m_gap);
    }
    if (lineStarted)
        endLine();
    for (const Item &item : statuses)
        put(item.widget, qMin(width, naturalWidth(item.widget)), item.gapBefore);
    if (lineStarted)
        endLine();
    *height = qMax(0, y - m_lineGap);
    return placed;
}

void WrappingRow::applyIfShown()
{
    // A row being filled before it is shown is laid out once, when it is
    // shown: placing every control again for each one added would take a
    // row of a thousand controls a million steps.
    if (isVisible())
        apply();
}

void WrappingRow::apply()
{
    int height = 0;
    bool wrapped = false;
    const QList<Placed> placed = arrange(width(), &height, &wrapped);
    for (const Placed &p : placed)
        p.widget->setGeometry(p.geometry);
    if (wrapped != m_wrapped) {
        m_wrapped = wrapped;
        updateGeometry();
    }
}

QSize WrappingRow::sizeHint() const
{
    // Everything on one line.
    int width = 0;
    for (int i = 0; i < m_controls.size(); ++i)
        width += (i ? m_gap : 0) + naturalWidth(m_controls[i].widget);
    if (!m_controls.isEmpty() && !m_statuses.isEmpty())
        width += m_gap;
    for (int i = 0; i < m_statuses.size(); ++i)
        width += (i ? m_statuses[i].gapBefore : 0) + naturalWidth(m_statuses[i].widget);
    return {width, heightForWidth(width)};
}

QSize WrappingRow::minimumSizeHint() const
{
    // Any width will do: the row wraps and the texts cut themselves.
    return {0, 0};
}

int WrappingRow::heightForWidth(int width) const
{
    int height = 0;
    bool wrapped = false;
    arrange(width, &height, &wrapped);
    return height;
}

void WrappingRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    apply();
}

bool WrappingRow::event(QEvent *event)
{
    // A child that changes its size hint, or shows or hides, moves the rest.
    // Children changed while the row itself was hidden tell it nothing (Qt
    // asks only a visible parent to lay out again), so the row also lays
    // them out when it is shown.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
        updateGeometry();
        apply();
    }
    return QWidget::event(event);
}
