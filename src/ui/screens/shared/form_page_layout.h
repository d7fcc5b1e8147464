#pragma once

#include "ui/chrome/kiosk_scaffold.h"

#include <QList>

class PhysicalKeyboardInput;
class QVBoxLayout;
class QWidget;
enum class KeyboardLayout;

// Where a typing page (details, e-mail, gift card) puts its keyboard:
// - beside: the form takes two fifths of the width and scrolls by itself,
//   the keyboard the rest, on a landscape screen with room for the keys
//   both across and down;
// - under: the keyboard under the form and the page scrolls, on a portrait
//   screen;
// - docked: on a landscape screen too narrow or too short for the keys
//   beside the form (the keys cannot shrink below their least size), the
//   keyboard docks under the page at its full width and the form scrolls
//   above it, so the field being typed and the keys stay in view together.
enum class FormArrangement { beside, under, docked };

// One field of a typing page: the key of its label, its icon and its
// object name.
struct TypedField {
    const char *labelKey;
    const char *icon;
    const char *name;
};

// The layouts a page's keyboard may show decide how much room its keys
// need: the widest row and the most rows among them. Without any, letters
// and digits.
FormArrangement formArrangement(const QWidget *parent, const QList<KeyboardLayout> &layouts = {});
inline bool formPageScrolls(FormArrangement arrangement)
{
    return arrangement != FormArrangement::beside;
}

// A typing page's body filled by `keys`, what reads the hardware keys, and
// its form begun inside it: `content` is where the page puts the form and
// its keyboard, `column` the form's own column, `spacing` apart.
struct FormInKeys {
    QWidget *content;
    QWidget *form;
    QVBoxLayout *column;
};
FormInKeys formInKeys(QWidget *body, PhysicalKeyboardInput *keys, int spacing);

// The frame of the typing page of the sale's `step`, shown on the screen of
// `parent` with a keyboard of `layouts`: it scrolls unless the keys sit
// beside the form.
KioskScaffold::Options formPageFrame(const KioskController &controller, KioskStep step, const QWidget *parent,
                                     const QList<KeyboardLayout> &layouts);

// The keyboard for `layouts` at its least keys, and laid out `width` wide
// (its largest keys that fit, the taller of the layouts).
int leastKeyboardWidth(const QList<KeyboardLayout> &layouts);
int leastKeyboardHeight(const QList<KeyboardLayout> &layouts);
int keyboardHeight(const QList<KeyboardLayout> &layouts, int width);

// The height a framed page's body gets between the frame's header and
// footer on the screen `parent` is shown on, and the width of its content
// between the gutters.
int formBodyHeight(const QWidget *parent);
int formContentWidth(const QWidget *parent);

// Puts `heading`, `form` and `keyboard` into `content`, which must already
// be in the page (its controls measure themselves by the page's theme); a
// docked keyboard goes to `scaffold`. Beside the form, the keys shrink to
// the height they are given (never below their least size), and where the
// heading across the page would leave them less than that, the heading
// goes to the top of the form's column and the keys take the whole height.
void layOutFormPage(QWidget *content, const QList<QWidget *> &heading, QWidget *form, QWidget *keyboard,
                    FormArrangement arrangement, KioskScaffold *scaffold, const QList<KeyboardLayout> &layouts = {});
