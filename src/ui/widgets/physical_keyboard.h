#pragma once

#include <QWidget>

#include <functional>

class TextEditingController;

// Feeds a hardware keyboard, or a card or code reader that types like one,
// into the active field. It holds the keyboard focus for the page around
// it and takes it back on every press anywhere inside, so a touch on any
// control returns hardware typing here. The page's controller is asked for
// afresh on every keystroke, so typing always follows the active field.
class PhysicalKeyboardInput : public QWidget {
    Q_OBJECT

public:
    using ControllerOf = std::function<TextEditingController *()>;

    // `child`: the page's content, laid out to fill this widget; without
    // one, an empty content is made here (child()) for the page to build in.
    // A page that is built first and then moved in has the style of every
    // widget in it worked out again.
    PhysicalKeyboardInput(ControllerOf controller, std::function<void()> onEnter, std::function<void()> onTab,
                          QWidget *child, QWidget *parent = nullptr);
    ~PhysicalKeyboardInput() override;

    QWidget *child() const { return m_child; }

    // Shift+Tab (Qt's Backtab): a page with an order of fields goes back
    // through them. Without it Shift+Tab does what Tab does.
    void setOnBacktab(std::function<void()> onBacktab) { m_onBacktab = std::move(onBacktab); }

    // The key handler: true when the key was used here and goes no further.
    bool onKey(QKeyEvent *event);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void watch(QObject *object);

    ControllerOf m_controller;
    std::function<void()> m_onEnter;
    std::function<void()> m_onTab;
    std::function<void()> m_onBacktab;
    QWidget *m_child;
};
