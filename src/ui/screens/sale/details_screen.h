#pragma once

#include "core/api/catalog.h"
#include "ui/chrome/scaffold_page.h"
#include "ui/widgets/on_screen_keyboard.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QSet>

#include <array>

class AgreementTick;
class BigButton;
class KioskTextField;
class StyledLabel;
class TextEditingController;

// A new member's name, e-mail and phone, typed on the page's keyboard (or a
// hardware one), and every agreement of the gym ticked, before the sale goes
// on. Nothing reaches the controller until the form is valid.
class DetailsScreen : public ScaffoldPage {
    Q_OBJECT

public:
    enum Field { name = 0, email = 1, phone = 2 };

    explicit DetailsScreen(KioskController &controller, QWidget *parent = nullptr);

    int focus() const { return m_focus; }
    QMap<int, QString> errors() const { return m_errors; }
    QSet<QString> agreed() const { return m_agreed; }
    TextEditingController *field(int index) const { return m_values[index]; }
    KioskTextField *fieldWidget(int index) const { return m_fields[index]; }
    OnScreenKeyboard *keyboard() const { return m_keyboard; }
    KeyboardLayout layoutFor(int index) const;

protected:
    void sync() override;

private:
    void _focus(int index);
    void _next();
    // The message field `index` shows after Continue; none when it passes.
    std::optional<QString> messageFor(int index) const;
    bool _validate();
    void _submit();
    void _toggle(const Agreement &agreement, std::optional<bool> value = std::nullopt);
    QCoro::Task<void> _read(Agreement agreement);
    bool _allAgreed() const;
    // The ticks for the catalogue's agreements as they are now.
    void showAgreements();

    std::array<TextEditingController *, 3> m_values{};
    std::array<KioskTextField *, 3> m_fields{};
    int m_focus = 0;
    QMap<int, QString> m_errors;
    QSet<QString> m_agreed;
    bool m_showAgreementErrors = false;

    StyledLabel *m_title = nullptr;
    StyledLabel *m_invoiceNote = nullptr;
    // The agreements the ticks were made for.
    QList<Agreement> m_shownAgreements;
    bool m_agreementsShown = false;
    // Agreements a catalogue refresh added while the page was open: marked
    // until ticked, as after a Continue.
    QSet<QString> m_markedNew;
    QWidget *m_agreementsBox = nullptr;
    QList<AgreementTick *> m_ticks;
    BigButton *m_continue = nullptr;
    OnScreenKeyboard *m_keyboard = nullptr;
};
