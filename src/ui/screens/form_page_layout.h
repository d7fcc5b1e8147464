#pragma once

#include <QList>

class QWidget;

// The layout of the pages where a customer types (details, e-mail, gift
// card): the heading on top, then the form with the keyboard to its right,
// the form taking two fifths of the width and scrolling by itself; on a
// portrait screen the keyboard goes under the form and the page scrolls.
//
// Puts `heading`, `form` and `keyboard` into `content`, which must already
// be in the page (its controls measure themselves by the page's theme).
void layOutFormPage(QWidget *content, const QList<QWidget *> &heading, QWidget *form, QWidget *keyboard,
                    bool portrait);
