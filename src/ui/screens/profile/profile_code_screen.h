#pragma once

#include "ui/chrome/scaffold_page.h"
#include "ui/widgets/text_editing.h"

#include <QCoro/QCoroTask>

class BigButton;
class KioskTextField;
class OnScreenKeyboard;
class StyledLabel;

// The six digits from the e-mail that open a member's profile. The sixth
// digit checks the code by itself; a wrong one empties the field for the
// next try. Typed on the on-screen keys only, which sit under the field.
class ProfileCodeScreen : public ScaffoldPage {
    Q_OBJECT

public:
    static constexpr int codeLength = 6;

    explicit ProfileCodeScreen(KioskController &controller, QWidget *parent = nullptr);

    const TextEditingController &codeText() const { return m_code; }
    OnScreenKeyboard *keyboard() const { return m_keyboard; }

protected:
    void sync() override;

private:
    void onCodeChanged();
    QCoro::Task<void> _verify();

    TextEditingController m_code;
    StyledLabel *m_title = nullptr;
    StyledLabel *m_sub = nullptr;
    StyledLabel *m_hint = nullptr;
    QWidget *m_hintGap = nullptr;
    KioskTextField *m_field = nullptr;
    OnScreenKeyboard *m_keyboard = nullptr;
    BigButton *m_resend = nullptr;
};
