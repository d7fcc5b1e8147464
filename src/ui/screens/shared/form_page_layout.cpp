#include "ui/screens/shared/form_page_layout.h"

#include "ui/chrome/kiosk_scaffold.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "ui/widgets/physical_keyboard.h"
#include "ui/widgets/responsive.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace {

// The frame's header and footer as drawn at the kiosk's sizes (77 and 76
// pixels), with a little to spare. The arrangement is chosen before the
// page is built, so this stands in for measuring them.
constexpr int frameHeight = 160;
// The page's own space above and below its content.
constexpr int marginTop = 24;
constexpr int marginBottom = 16;
// Between the form's column and the keyboard beside it.
constexpr int besideGap = 32;
// After the heading, before the form.
constexpr int headingGap = 20;

// A docked keyboard leaves at least about half the screen to the page
// (where the least keys allow: the digits take five rows).
constexpr qreal dockedKeyboardShare = 0.45;

QList<KeyboardLayout> orLettersAndDigits(const QList<KeyboardLayout> &layouts)
{
    return layouts.isEmpty() ? QList<KeyboardLayout>{KeyboardLayout::latin, KeyboardLayout::numeric} : layouts;
}

QList<QList<KeySpec>> rowsOf(KeyboardLayout layout)
{
    // The labels do not change the keys' widths.
    return keyboardRows(KeyboardState{.layout = layout}, QStringLiteral("Done"), QStringLiteral("Space"), true);
}

int heightOf(int rows, qreal keyHeight)
{
    const qreal row = keyHeight + 2 * OnScreenKeyboard::keyMargin + 2 * OnScreenKeyboard::rowSpace;
    return int(std::ceil(OnScreenKeyboard::panelMargin + rows * row + OnScreenKeyboard::panelBottom));
}

// Beside the form the keys take the height of the form's column. Where the
// heading across the page leaves them less than their least height, the
// heading goes to the top of the form's column and the keys have the whole
// height; it comes back across once there is room for it and the keys.
class BesideFit : public QObject {
public:
    BesideFit(QScrollArea *formScroll, OnScreenKeyboard *keys, QWidget *heading, QBoxLayout *column,
              const QList<KeyboardLayout> &layouts)
        : QObject(formScroll), m_scroll(formScroll), m_keys(keys), m_heading(heading), m_column(column),
          m_least(leastKeyboardHeight(layouts))
    {
        formScroll->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_scroll && event->type() == QEvent::Resize)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    QBoxLayout *formColumn() const
    {
        return qobject_cast<QBoxLayout *>(m_scroll->widget() ? m_scroll->widget()->layout() : nullptr);
    }

    void fit()
    {
        QBoxLayout *form = formColumn();
        const int room = m_scroll->height();
        if (m_heading && m_column && form) {
            const bool inColumn = form->indexOf(m_heading) >= 0;
            if (!inColumn && room < m_least) {
                delete m_column->takeAt(m_column->indexOf(m_heading) + 1); // the gap after it
                m_column->removeWidget(m_heading);
                form->insertWidget(0, m_heading);
                form->insertSpacing(1, qMax(0, headingGap - form->spacing()));
            } else if (inColumn) {
                const QWidget *content = m_column->parentWidget();
                const int across = m_heading->heightForWidth(content->width()) + headingGap;
                if (room - across >= m_least) {
                    delete form->takeAt(form->indexOf(m_heading) + 1);
                    form->removeWidget(m_heading);
                    m_column->insertWidget(0, m_heading);
                    m_column->insertSpacing(1, headingGap);
                }
            }
        }
        if (m_keys)
            m_keys->setHeightLimit(room);
    }

    QScrollArea *m_scroll;
    QPointer<OnScreenKeyboard> m_keys;
    QPointer<QWidget> m_heading;
    QPointer<QBoxLayout> m_column;
    int m_least;
};

} // namespace

int leastKeyboardWidth(const QList<KeyboardLayout> &layouts)
{
    int widest = 0;
    for (const KeyboardLayout layout : orLettersAndDigits(layouts)) {
        // Narrower than this the keys would be below their least size.
        const KeyboardMetrics least = keyboardMetrics(rowsOf(layout), 0);
        qreal units = 0;
        for (const QList<KeySpec> &row : rowsOf(layout)) {
            qreal sum = 0;
            for (const KeySpec &key : row)
                sum += key.width;
            units = qMax(units, sum);
        }
        widest = qMax(widest, int(std::ceil(least.unit * units + 2 * OnScreenKeyboard::panelMargin + 4)));
    }
    return widest;
}

int leastKeyboardHeight(const QList<KeyboardLayout> &layouts)
{
    int tallest = 0;
    for (const KeyboardLayout layout : orLettersAndDigits(layouts)) {
        const QList<QList<KeySpec>> rows = rowsOf(layout);
        tallest = qMax(tallest, heightOf(int(rows.size()), keyboardMetrics(rows, 0).keyHeight));
    }
    return tallest;
}

int keyboardHeight(const QList<KeyboardLayout> &layouts, int width)
{
    int tallest = 0;
    for (const KeyboardLayout layout : orLettersAndDigits(layouts)) {
        const QList<QList<KeySpec>> rows = rowsOf(layout);
        tallest = qMax(tallest, heightOf(int(rows.size()), keyboardMetrics(rows, width).keyHeight));
    }
    return tallest;
}

int formBodyHeight(const QWidget *parent)
{
    return Responsive::of(parent).size().height() - frameHeight;
}

int formContentWidth(const QWidget *parent)
{
    const Responsive screen = Responsive::of(parent);
    return qMin(screen.size().width(), screen.maxContentWidth()) - 2 * screen.gutter();
}

FormArrangement formArrangement(const QWidget *parent, const QList<KeyboardLayout> &layouts)
{
    if (Responsive::of(parent).portrait())
        return FormArrangement::under;
    // Beside the form the keys get three fifths of the width, and the whole
    // height when the heading scrolls with the form: the keys must fit both
    // ways, or a landscape screen as short as 1024 x 600 would cut the
    // digits' last row and the done key off.
    const int keysColumn = (formContentWidth(parent) - besideGap) * 3 / 5;
    if (leastKeyboardWidth(layouts) > keysColumn)
        return FormArrangement::docked;
    if (formBodyHeight(parent) - marginTop - marginBottom < leastKeyboardHeight(layouts))
        return FormArrangement::docked;
    return FormArrangement::beside;
}

void layOutFormPage(QWidget *content, const QList<QWidget *> &heading, QWidget *form, QWidget *keyboard,
                    FormArrangement arrangement, KioskScaffold *scaffold, const QList<KeyboardLayout> &layouts)
{
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, marginTop, 0, marginBottom);
    column->setSpacing(0);
    auto *headingBox = new QWidget(content);
    headingBox->setObjectName(QStringLiteral("formHeading"));
    auto *headingColumn = new QVBoxLayout(headingBox);
    headingColumn->setContentsMargins(0, 0, 0, 0);
    headingColumn->setSpacing(6);
    for (QWidget *part : heading)
        headingColumn->addWidget(part);
    column->addWidget(headingBox);
    column->addSpacing(headingGap);
    auto *keys = qobject_cast<OnScreenKeyboard *>(keyboard);
    switch (arrangement) {
    case FormArrangement::under:
        column->addWidget(form);
        column->addSpacing(20);
        column->addWidget(keyboard);
        column->addStretch(1);
        return;
    case FormArrangement::docked:
        column->addWidget(form);
        column->addStretch(1);
        if (keys)
            keys->setHeightLimit(int(dockedKeyboardShare * Responsive::of(content).size().height()));
        scaffold->setDocked(keyboard);
        // Little of the page shows above the keys: once it is laid out (and
        // whenever its height changes) the field being typed is kept there.
        QObject::connect(scaffold->scrollArea()->verticalScrollBar(), &QScrollBar::rangeChanged, form, [form] {
            for (KioskTextField *field : form->findChildren<KioskTextField *>())
                if (field->isFocusedField())
                    field->bringIntoView();
        });
        return;
    case FormArrangement::beside:
        break;
    }
    auto *scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("formScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(form);
    // After setWidget, which turns filling on: the page's background shows.
    form->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    auto *row = new QHBoxLayout;
    row->setSpacing(besideGap);
    row->addWidget(scroll, 2);
    row->addWidget(keyboard, 3, Qt::AlignTop);
    column->addLayout(row, 1);
    if (keys)
        new BesideFit(scroll, keys, headingBox, column, layouts.isEmpty() ? QList{keys->state().layout} : layouts);
    // On a short screen the form's column may not show the field being typed
    // when the page opens, or after the heading moved into it.
    QObject::connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, form, [form] {
        for (KioskTextField *field : form->findChildren<KioskTextField *>())
            if (field->isFocusedField())
                field->bringIntoView();
    });
}

KioskScaffold::Options formPageFrame(const KioskController &controller, KioskStep step, const QWidget *parent,
                                     const QList<KeyboardLayout> &layouts)
{
    return KioskScaffold::Options::forStep(controller, step,
                                           {.scroll = formPageScrolls(formArrangement(parent, layouts))});
}

FormInKeys formInKeys(QWidget *body, PhysicalKeyboardInput *keys, int spacing)
{
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(keys);
    QWidget *content = keys->child();
    auto *form = new QWidget(content);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return {.content = content, .form = form, .column = column};
}
