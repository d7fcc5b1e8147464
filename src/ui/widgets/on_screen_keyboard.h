#pragma once

#include "core/time/scheduler.h"
#include "ui/widgets/text_editing.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class KeyboardKey;

// The kiosk's touch keyboard, drawn below a page's fields. It edits the
// active field's TextEditingController with the same rules as the hardware
// keyboard; it never validates or submits: its done key calls the page.

enum class KeyboardLayout { latin, cyrillic, numeric, email, code };

// One key: what it shows, how wide it is (in key units, 1 = a letter key)
// and what a tap does.
struct KeySpec {
    enum class Action { type, backspace, mode, shift, language, done };

    QString label;
    QString icon; // a Material Icons name; empty for a text key
    qreal width = 1.0;
    Action action = Action::type;
    QString types; // what a type key inserts
    bool special = false; // a function key, drawn dimmer
    bool primary = false; // the done key, in the primary colour
    bool active = false;  // a toggle that is on (shift)

    bool operator==(const KeySpec &) const = default;
};

struct KeyboardState {
    KeyboardLayout layout = KeyboardLayout::latin;
    bool shift = false;   // the next letter is upper case, once
    bool symbols = false; // numbers and symbols instead of letters
};

// The keys for a state, row by row: the character rows (the last ends with
// backspace), then the bottom row.
QList<QList<KeySpec>> keyboardRows(const KeyboardState &state, const QString &doneLabel, const QString &spaceLabel,
                                   bool languageSwitch);

struct KeyboardMetrics {
    qreal unit = 0;     // pixels per key unit, 40 … 110
    qreal keyHeight = 0; // 52 … 80
};

// What the keys of `layout` can type of `text`, the one rule for every way
// text reaches a field typed on them. A keyboard with a symbols page types
// any printable text, as a hardware keyboard does. A pad without one (the
// digits of a PIN, a code or a phone number; the capitals and digits of a
// coupon) keeps only what its keys type, a small letter as its capital key.
QString typableOn(KeyboardLayout layout, const QString &text);

// The key size for rows laid out in `availableWidth` pixels.
KeyboardMetrics keyboardMetrics(const QList<QList<KeySpec>> &rows, qreal availableWidth);

class OnScreenKeyboard : public QWidget {
    Q_OBJECT

public:
    static constexpr int keyMargin = 3;
    static constexpr int rowSpace = 4;
    static constexpr int panelMargin = 12;
    static constexpr int panelBottom = 14;
    // Above and below the keys of a keyboard held to a height its least keys
    // cannot meet with the panel's usual space.
    static constexpr int compactPanelMargin = 6;

    // `scheduler` times the long press of backspace.
    OnScreenKeyboard(Scheduler &scheduler, TextEditingController *controller, KeyboardLayout layout,
                     std::function<void()> onDone, QString doneLabel, QString spaceLabel, bool languageSwitch,
                     QWidget *parent = nullptr);

    // The field being edited; the page points the keyboard at the active one.
    void setController(TextEditingController *controller);
    TextEditingController *controller() const { return m_controller; }
    // The layout the page asks for. Another layout than the last one asked
    // for resets the keyboard to it and leaves the symbols page; the same
    // one keeps a layout chosen with the language key.
    void setKeyboardLayout(KeyboardLayout layout);
    // As a new keyboard for a new field: `layout`, shift and the symbols
    // page off. A page whose one keyboard stands for several fields calls it
    // when the field changes, so that a shift meant for one field never
    // types into the next.
    void startAfresh(KeyboardLayout layout);
    void setDoneLabel(const QString &label);
    void setSpaceLabel(const QString &label);

    const KeyboardState &state() const { return m_state; }
    QList<QList<KeySpec>> rows() const;
    KeyboardMetrics metrics() const;
    // The key widgets, row by row, as laid out now.
    QList<KeyboardKey *> keys() const { return m_keys; }
    KeyboardKey *keyLabelled(const QString &label) const;

    // What the keys do; public so that a page or a test can press them.
    void press(const KeySpec &spec);
    // Types `text` into the field as these keys would (typableOn the
    // layout shown now): a screen reader's text goes the same way.
    void type(const QString &text);
    void longPress(const KeySpec &spec);

    // Keeps the keys within `height` where their least size allows, by
    // narrowing the rows (centred) instead of filling the width: a keyboard
    // docked under a short page must leave some of the page in view. 0: no
    // limit.
    void setHeightLimit(int height);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Padding {
        int top;
        int bottom;
    };
    Padding padding() const;
    void rebuild();
    // The keys take the labels the rows have now, in place.
    void relabel();
    void placeKeys();
    qreal keysWidth(int width) const;

    int m_heightLimit = 0;

    Scheduler &m_scheduler;
    QPointer<TextEditingController> m_controller;
    KeyboardLayout m_asked;
    KeyboardState m_state;
    std::function<void()> m_onDone;
    QString m_doneLabel;
    QString m_spaceLabel;
    bool m_languageSwitch;
    QList<KeyboardKey *> m_keys;
    QList<int> m_rowSizes;
    // The fingers on the keyboard in the order they went down, each with
    // the key it went down on (none once that key has acted).
    struct Touch {
        int id;
        QPointer<KeyboardKey> key;
    };
    QList<Touch> m_touches;
};
