#pragma once

#include <QList>

class KioskScaffold;
class QWidget;

// Where a typing page (details, e-mail, gift card) puts its keyboard:
// - beside: the form takes two fifths of the width and scrolls by itself,
//   the keyboard the rest, on a landscape screen;
// - under: the keyboard under the form and the page scrolls, on a portrait
//   screen;
// - docked: on a landscape screen too narrow for both side by side (the
//   keys cannot shrink below their least size), the keyboard docks under
//   the page at its full width and the form scrolls above it, so the field
//   being typed and the keys stay in view together.
enum class FormArrangement { beside, under, docked };

FormArrangement formArrangement(const QWidget *parent);
inline bool formPageScrolls(FormArrangement arrangement)
{
    return arrangement != FormArrangement::beside;
}

// Puts `heading`, `form` and `keyboard` into `content`, which must already
// be in the page (its controls measure themselves by the page's theme); a
// docked keyboard goes to `scaffold`.
void layOutFormPage(QWidget *content, const QList<QWidget *> &heading, QWidget *form, QWidget *keyboard,
                    FormArrangement arrangement, KioskScaffold *scaffold);
