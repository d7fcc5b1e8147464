#include "screens/form_page_layout.h"

#include "chrome/kiosk_scaffold.h"
#include "widgets/kiosk_text_field.h"
#include "widgets/on_screen_keyboard.h"
#include "widgets/responsive.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Below this width the keys at their least size and a usable form no
// longer fit side by side.
constexpr int besideLeastWidth = 1000;

// A docked keyboard leaves at least about half the screen to the page
// (where the least keys allow: the digits take five rows).
constexpr qreal dockedKeyboardShare = 0.45;

} // namespace

FormArrangement formArrangement(const QWidget *parent)
{
    const Responsive screen = Responsive::of(parent);
    if (screen.portrait())
        return FormArrangement::under;
    return screen.size().width() < besideLeastWidth ? FormArrangement::docked : FormArrangement::beside;
}

void layOutFormPage(QWidget *content, const QList<QWidget *> &heading, QWidget *form, QWidget *keyboard,
                    FormArrangement arrangement, KioskScaffold *scaffold)
{
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 24, 0, 16);
    column->setSpacing(0);
    for (QWidget *part : heading) {
        column->addWidget(part);
        column->addSpacing(6);
    }
    column->addSpacing(14);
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
        if (auto *keys = qobject_cast<OnScreenKeyboard *>(keyboard))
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
    row->setSpacing(32);
    row->addWidget(scroll, 2);
    row->addWidget(keyboard, 3, Qt::AlignTop);
    column->addLayout(row, 1);
}
