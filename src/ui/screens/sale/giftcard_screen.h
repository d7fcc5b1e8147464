#pragma once

#include "core/api/catalog.h"
#include "ui/chrome/scaffold_page.h"

#include <array>
#include <optional>

class BigButton;
class ChoiceChip;
class KioskTextField;
class OnScreenKeyboard;
class StyledLabel;
class TextEditingController;
class WrappingRow;
enum class KeyboardLayout;

// A gift card: one of the gym's amounts or, where allowed, one of the
// customer's own within a range, and optionally who it is for.
class GiftCardScreen : public ScaffoldPage {
    Q_OBJECT

public:
    enum Field { amount = 0, name = 1, email = 2, message = 3 };

    explicit GiftCardScreen(KioskController &controller, QWidget *parent = nullptr);

    int focus() const { return m_focus; }
    bool custom() const { return m_custom; }
    std::optional<qint64> selected() const { return m_selected; }
    const std::optional<QString> &error() const { return m_error; }
    TextEditingController *field(int index) const { return m_values[index]; }
    KioskTextField *fieldWidget(int index) const { return m_fields[index]; }
    OnScreenKeyboard *keyboard() const { return m_keyboard; }
    const QList<ChoiceChip *> &chips() const { return m_chips; }
    KeyboardLayout layoutFor(int index) const;

protected:
    void sync() override;

private:
    QString currency() const;
    // The chips for the catalogue's gift card options as they are now.
    void showAmounts();
    QString rangeText() const;
    void _focus(int index);
    void advance();
    void retreat();
    void _pick(qint64 amount);
    void _startCustom();
    // The amount Continue would buy: the one picked, or the one typed.
    std::optional<qint64> chosenAmount() const;
    // What the message under the form says about that amount after
    // Continue; none when the gym sells it.
    std::optional<QString> amountMessage() const;
    void dropPassedMessage();
    void _submit();

    std::array<TextEditingController *, 4> m_values{};
    std::array<KioskTextField *, 4> m_fields{};
    std::optional<qint64> m_selected;
    bool m_custom = false;
    int m_focus = name;
    std::optional<QString> m_error;

    StyledLabel *m_title = nullptr;
    StyledLabel *m_sub = nullptr;
    // The options the chips were made for.
    GiftCardOptions m_shownGift;
    QWidget *m_amountsBox = nullptr;
    WrappingRow *m_amounts = nullptr;
    QList<ChoiceChip *> m_chips;
    ChoiceChip *m_other = nullptr;
    StyledLabel *m_range = nullptr;
    StyledLabel *m_forWhom = nullptr;
    StyledLabel *m_errorLabel = nullptr;
    BigButton *m_continue = nullptr;
    OnScreenKeyboard *m_keyboard = nullptr;
};
