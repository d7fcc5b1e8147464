#pragma once

#include "core/time/scheduler.h"

#include <QWidget>

#include <optional>

class BigButton;
class KioskTextField;
class LinkButton;
class OnScreenKeyboard;
class QBoxLayout;
class Strings;
class TextEditingController;

// Where the summary takes a coupon or gift card code: closed, a link that
// opens it; open, the code field with its Apply button above the code
// keyboard. The page owns the code and whether the block is open; the block
// only shows them and reports what the customer asks for.
class CodeBlock : public QWidget {
    Q_OBJECT

public:
    // The Apply button's width, unless a language's words need more.
    static constexpr int applyWidth = 170;
    static constexpr int fieldGap = 12;
    static constexpr int keyboardGap = 14;

    CodeBlock(Scheduler &scheduler, TextEditingController *code, QWidget *parent = nullptr);

    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    // The texts in force, the last check's message, and whether a check runs.
    void sync(const Strings &t, const std::optional<QString> &error, bool checking);

    LinkButton *opener() const { return m_opener; }
    KioskTextField *field() const { return m_field; }
    BigButton *applyButton() const { return m_apply; }
    OnScreenKeyboard *keyboard() const { return m_keyboard; }

Q_SIGNALS:
    void openRequested();
    void applyRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void alignApply();

    bool m_open = false;
    LinkButton *m_opener = nullptr;
    QWidget *m_entry = nullptr;
    KioskTextField *m_field = nullptr;
    QWidget *m_fieldLabel = nullptr;
    QBoxLayout *m_applyColumn = nullptr;
    BigButton *m_apply = nullptr;
    OnScreenKeyboard *m_keyboard = nullptr;
};
