/*
 * Declares the e-mail step page. Its getters expose the text controller, the error shown and the
 * keyboard for reading from outside.
 */
#pragma once

#include "ui/chrome/scaffold_page.h"

#include <optional>

class BigButton;
class KioskTextField;
class OnScreenKeyboard;
class StyledLabel;
class TextEditingController;

// The address the invoice goes to, when the kiosk prints none.
class EmailScreen : public ScaffoldPage {
    Q_OBJECT

public:
    explicit EmailScreen(KioskController &controller, QWidget *parent = nullptr);

    TextEditingController *value() const { return m_value; }
    const std::optional<QString> &error() const { return m_error; }
    OnScreenKeyboard *keyboard() const { return m_keyboard; }

protected:
    void sync() override;

private:
    void _submit();

    TextEditingController *m_value = nullptr;
    // Set by a failed submit and cleared once the typed text is valid; sync passes it to the
    // field.
    std::optional<QString> m_error;
    StyledLabel *m_title = nullptr;
    StyledLabel *m_sub = nullptr;
    KioskTextField *m_field = nullptr;
    BigButton *m_continue = nullptr;
    OnScreenKeyboard *m_keyboard = nullptr;
};
