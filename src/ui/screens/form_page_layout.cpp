#include "screens/form_page_layout.h"

#include <QBoxLayout>
#include <QScrollArea>

void layOutFormPage(QWidget *content, const QList<QWidget *> &heading, QWidget *form, QWidget *keyboard,
                    bool portrait)
{
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 24, 0, 16);
    column->setSpacing(0);
    for (QWidget *part : heading) {
        column->addWidget(part);
        column->addSpacing(6);
    }
    column->addSpacing(14);
    if (portrait) {
        column->addWidget(form);
        column->addSpacing(20);
        column->addWidget(keyboard);
        column->addStretch(1);
        return;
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
