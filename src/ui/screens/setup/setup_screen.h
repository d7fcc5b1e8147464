#pragma once

#include "core/time/scheduler.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class BigButton;
class GlyphButton;
class GlyphLabel;
class KioskController;
class KioskTextField;
class OnScreenKeyboard;
class ProgressRing;
class SetupConnectionTest;
class SetupKeyboardDock;
class SetupOutcomeChooser;
class SetupStatusPanel;
class SetupSwitchRow;
class StyledLabel;
class TextEditingController;
class QScrollArea;
class QVBoxLayout;

namespace SetupRules {
struct Form;
}

// The staff screen where the kiosk is set up: Control's address and the
// kiosk token, demo or preview mode, the outcome of the next simulated
// payment and the staff PIN. It shows what the kiosk sees now, tests a
// connection before anything is saved, and saves through the controller,
// which reconnects.
//
// On first run it fills the window, open, without a way out but saving.
// Opened by staff it asks for the staff PIN first and closes by itself
// after a minute without touches.
class SetupScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr qint64 idleMs = 60'000;
    static constexpr int maxColumnWidth = 900;
    static constexpr int pagePadding = 32;

    // The fields the keyboards type into while the screen is open.
    enum Field { address = 0, token = 1, newPin = 2 };

    SetupScreen(KioskController &controller, bool firstRun, QWidget *parent = nullptr);
    ~SetupScreen() override;

    bool firstRun() const { return m_firstRun; }
    bool unlocked() const { return m_unlocked; }
    bool demoOn() const { return m_demo; }
    bool previewOn() const { return m_preview; }
    int activeField() const { return m_active; }
    const std::optional<QString> &error() const { return m_error; }
    bool testing() const { return m_testing; }
    const std::optional<QString> &testResult() const { return m_testResult; }
    bool testOk() const { return m_testOk; }
    bool saving() const { return m_saving; }
    bool idleTimerRunning() const { return m_idle.isActive(); }

    TextEditingController *pinEntry() const { return m_pinEntry; }
    TextEditingController *addressText() const { return m_address; }
    TextEditingController *tokenText() const { return m_token; }
    TextEditingController *newPinText() const { return m_newPin; }
    // The keyboard on screen: the PIN's while locked, the form's after.
    OnScreenKeyboard *keyboard() const;

    // What the switches do; public so that a test can flip them.
    void setDemo(bool on);
    void setPreview(bool on);

Q_SIGNALS:
    // Staff left the screen (close, back, save, a minute untouched). The
    // shell removes it; on first run the shell replaces it after a save.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildLocked();
    void buildUnlocked();
    QWidget *buildTokenRow(QWidget *parent);
    QWidget *buildTestRow(QWidget *parent);
    QWidget *buildButtons(QWidget *parent);

    void syncLocked();
    void sync();
    void syncOutcomes();

    TextEditingController *keysTarget() const;
    TextEditingController *activeController() const;
    void setActive(int field);
    SetupRules::Form form() const;

    void _checkPin();
    void _next();
    void _test();
    QCoro::Task<void> _save();
    void showError();
    void onEnter();
    void onTab();
    void _armIdle();
    void close();

    KioskController &m_controller;
    const bool m_firstRun;

    TextEditingController *m_pinEntry;
    TextEditingController *m_address;
    TextEditingController *m_token;
    TextEditingController *m_newPin;
    bool m_unlocked;
    bool m_wrongPin = false;
    bool m_demo;
    bool m_preview;
    int m_active;
    std::optional<QString> m_error;
    bool m_testing = false;
    std::optional<QString> m_testResult;
    bool m_testOk = false;
    bool m_saving = false;
    bool m_closed = false;
    TimerHandle m_idle;
    TimerHandle m_lockTick;
    SetupConnectionTest *m_test;

    QScrollArea *m_scroll = nullptr;
    SetupKeyboardDock *m_dock = nullptr;
    bool m_shownOnce = false;
    QVBoxLayout *m_column = nullptr;
    StyledLabel *m_title = nullptr;
    QWidget *m_closeButton = nullptr;

    // Locked view.
    QWidget *m_lockedView = nullptr;
    KioskTextField *m_pinField = nullptr;
    OnScreenKeyboard *m_pinKeyboard = nullptr;

    // Unlocked view.
    QWidget *m_unlockedView = nullptr;
    SetupStatusPanel *m_status = nullptr;
    SetupSwitchRow *m_demoRow = nullptr;
    SetupSwitchRow *m_previewRow = nullptr;
    QVBoxLayout *m_outcomeSlot = nullptr;
    QPointer<SetupOutcomeChooser> m_outcomes;
    QWidget *m_connectionFields = nullptr;
    KioskTextField *m_addressField = nullptr;
    KioskTextField *m_tokenField = nullptr;
    GlyphButton *m_showToken = nullptr;
    BigButton *m_testButton = nullptr;
    ProgressRing *m_testProgress = nullptr;
    GlyphLabel *m_testOkIcon = nullptr;
    GlyphLabel *m_testFailIcon = nullptr;
    StyledLabel *m_testText = nullptr;
    KioskTextField *m_newPinField = nullptr;
    OnScreenKeyboard *m_formKeyboard = nullptr;
    // The field the form's keyboard last typed into.
    int m_keyboardField = -1;
    QWidget *m_errorBox = nullptr;
    StyledLabel *m_errorText = nullptr;
    BigButton *m_backButton = nullptr;
    BigButton *m_saveButton = nullptr;
    ProgressRing *m_saveProgress = nullptr;
    StyledLabel *m_autoClose = nullptr;
};
