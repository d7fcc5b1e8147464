/*
 * Shows the staff setup page: a PIN gate, then a form for the Control address, token, demo and
 * preview switches and a new staff PIN, with a connection test and a save. It starts locked unless
 * this is a first run. buildLocked makes a PIN field and a numeric keypad, and a right PIN in
 * _checkPin builds the form in the locked view's place. Every change goes through sync, which
 * redraws texts, focus, test and error state and buttons from the screen's fields, then asks the
 * keyboard dock to fit again. Any press inside the page rearms an idle timer that closes a page
 * opened over a set-up kiosk; close cancels timers and the test before emitting closed.
 */
#include "ui/screens/setup/setup_screen.h"

#include "core/api/failure_text.h"
#include "build_config.h"
#include "ui/screens/setup/setup_connection_test.h"
#include "ui/screens/setup/setup_keyboard_dock.h"
#include "ui/screens/setup/setup_outcome_chooser.h"
#include "ui/screens/setup/setup_rules.h"
#include "ui/screens/setup/setup_status_panel.h"
#include "ui/screens/setup/setup_switch_row.h"
#include "core/state/kiosk_controller.h"
#include "core/state/pin_lockout.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/glyph_button.h"
#include "ui/widgets/glyph_label.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/link_button.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "ui/widgets/physical_keyboard.h"
#include "ui/widgets/progress_ring.h"
#include "ui/widgets/text_editing.h"
#include "ui/widgets/toggle_switch.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QVBoxLayout>

namespace {

// The page's column: as wide as the window allows up to 900 pixels, in the
// middle, with 32 pixels around it. Its least height is the height at its
// real width (the scroll area asks heightForWidth), never the height of
// every wrapped text at its narrowest.
class SetupColumn : public QWidget {
public:
    explicit SetupColumn(QWidget *parent = nullptr) : QWidget(parent) {}

    QSize minimumSizeHint() const override
    {
        // Starts from the size the layout asks for, then replaces its height and the side margins
        // within its width.
        QSize least = QWidget::minimumSizeHint();
        if (!layout())
            return least;
        // Wrapped labels at their narrowest would demand a far taller column. Zero leaves the
        // height to heightForWidth at the real width.
        if (layout()->hasHeightForWidth())
            least.setHeight(0);
        const QMargins margins = layout()->contentsMargins();
        // The layout's side margins may be wide centring margins from the last resize. They are
        // swapped for the fixed padding, so the least width does not grow with the window it was
        // last given.
        least.setWidth(qMax(0, least.width() - margins.left() - margins.right() + 2 * SetupScreen::pagePadding));
        return least;
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (!layout())
            return;
        // Centres a column of at most maxColumnWidth. With 900 and 32, a 1280-wide page gives
        // sides of (1280−900)/2 = 190. An 800-wide page gives a negative half, so the 32 of
        // padding wins.
        const int side = qMax(SetupScreen::pagePadding, (width() - SetupScreen::maxColumnWidth) / 2);
        const QMargins wanted(side, SetupScreen::pagePadding, side, SetupScreen::pagePadding);
        // Margins are set only when they differ: setting them invalidates the layout, which would
        // start another pass on each resize.
        if (layout()->contentsMargins() != wanted)
            layout()->setContentsMargins(wanted);
    }
};

QWidget *fixedSpace(int height, QWidget *parent)
{
    auto *space = new QWidget(parent);
    space->setFixedHeight(height);
    return space;
}

// The keyboard's place in the column, with the space above it; empty while
// the keyboard is docked under the page.
QWidget *keyboardSlot(int gapAbove, QWidget *parent)
{
    auto *slot = new QWidget(parent);
    slot->setObjectName(QStringLiteral("setupKeyboardSlot"));
    auto *column = new QVBoxLayout(slot);
    // The top margin is the gap above the keys; the dock reads it when measuring whether the keys
    // fit in the column.
    column->setContentsMargins(0, gapAbove, 0, 0);
    return slot;
}

} // namespace

// A first run starts unlocked, with no PIN to ask. In preview mode the address and token are
// hidden, so the new PIN field starts as the active one.
SetupScreen::SetupScreen(KioskController &controller, bool firstRun, QWidget *parent)
    : QWidget(parent),
      m_controller(controller),
      m_firstRun(firstRun),
      m_pinEntry(new TextEditingController(this)),
      m_address(new TextEditingController(this)),
      m_token(new TextEditingController(this)),
      m_newPin(new TextEditingController(this)),
      m_unlocked(firstRun),
      m_demo(controller.settings().demo),
      m_preview(controller.settings().preview),
      m_active(controller.settings().preview ? newPin : address),
      m_test(new SetupConnectionTest(controller.connection(), this))
{
    setObjectName(QStringLiteral("setupScreen"));
    const KioskSettings &settings = controller.settings();
    m_address->setText(settings.controlUrl);
    m_token->setText(settings.token);
    // Only a derivation of the PIN in force is kept, so there is nothing to
    // show: left empty, the field keeps that PIN. A first run offers the
    // installation's default PIN instead.
    if (firstRun)
        m_newPin->setText(QString::fromUtf8(BuildConfig::defaultStaffPin));

    auto *scroll = new QScrollArea;
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("setupScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Resizable, so the column takes the viewport's width and its own resizeEvent can centre
    // itself.
    scroll->setWidgetResizable(true);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto *page = new SetupColumn;
    scroll->setWidget(page);
    page->setAutoFillBackground(false);
    // A finger dragging anywhere on the viewport scrolls the page kinetically.
    QScroller::grabGesture(scroll->viewport(), QScroller::TouchGesture);

    m_column = new QVBoxLayout(page);
    // Starting margins only; SetupColumn replaces the sides on its first resize.
    m_column->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    // Zero spacing: every gap in the column is an explicit fixedSpace, so the distances are
    // exactly the ones written below.
    m_column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(12);
    header->addWidget(new GlyphLabel(QStringLiteral("settings"), 28, &KioskPalette::muted, page), 0,
                      Qt::AlignVCenter);
    m_title = new StyledLabel(StyledLabel::role(&KioskTheme::headlineMedium), page);
    m_title->setObjectName(QStringLiteral("setupTitle"));
    header->addWidget(m_title, 1);
    if (!firstRun) {
        auto *close = new LinkButton(QStringLiteral("close"), 16, 500, &KioskPalette::primaryText, page);
        close->setObjectName(QStringLiteral("setupClose"));
        connect(close, &QAbstractButton::clicked, this, &SetupScreen::close);
        header->addWidget(close, 0, Qt::AlignVCenter);
        m_closeButton = close;
    }
    m_column->addLayout(header);
    m_column->addWidget(fixedSpace(24, page));

    // The three callbacks are asked at each key. keysTarget picks the controller that receives
    // typing; Enter and Tab go to onEnter and onTab.
    auto *keys = new PhysicalKeyboardInput([this] { return keysTarget(); }, [this] { onEnter(); },
                                           [this] { onTab(); }, scroll, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(keys, 1);
    auto *dock = new QWidget(this);
    dock->setObjectName(QStringLiteral("setupKeyboardDock"));
    // The dock sits under the scrolling page in the outer layout and takes room only while the
    // dock shows it.
    outer->addWidget(dock);
    m_dock = new SetupKeyboardDock(this, scroll, dock);
    // Whoever puts the focus on the screen (the shell does, on opening it)
    // puts it where the hardware keys are read.
    setFocusProxy(keys);

    // A finished test clears the testing flag and keeps its outcome for sync to show.
    connect(m_test, &SetupConnectionTest::finished, this, [this](bool ok, const QString &text) {
        m_testing = false;
        m_testOk = ok;
        m_testResult = text;
        sync();
    });
    connect(&controller, &KioskController::changed, this, &SetupScreen::sync);
    // Lockout changes redraw only the locked view; syncLocked returns at once after unlocking.
    connect(&controller.pinLockout(), &PinLockout::changed, this, &SetupScreen::syncLocked);
    // Every touch anywhere on the screen keeps it open; the touch goes on
    // to whatever it was meant for.
    qApp->installEventFilter(this);

    if (m_unlocked)
        buildUnlocked();
    else
        buildLocked();
    // The stretch keeps the content at the top of a tall page. A form built later is inserted
    // before it.
    m_column->addStretch(1);
    // Starts the idle wait at once; on a first run _armIdle does nothing.
    _armIdle();
}

SetupScreen::~SetupScreen()
{
    // Removes the application-wide filter installed in the constructor.
    qApp->removeEventFilter(this);
}

OnScreenKeyboard *SetupScreen::keyboard() const
{
    // Only one of the two keyboards exists at a time, since the PIN pad is deleted on unlock.
    return m_unlocked ? m_formKeyboard : m_pinKeyboard;
}

void SetupScreen::buildLocked()
{
    Scheduler &clock = m_controller.scheduler();
    const Strings t = m_controller.t();
    // Created without a parent; adding it to m_column makes it the page's child.
    m_lockedView = new QWidget;
    auto *column = new QVBoxLayout(m_lockedView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_pinField = new KioskTextField(clock, m_pinEntry, QString(), m_lockedView);
    m_pinField->setObjectName(QStringLiteral("setupPinEntry"));
    m_pinField->setIcon(QStringLiteral("lock"));
    m_pinField->setObscure(true);
    // Always marked focused, as it is the only field on the locked view.
    m_pinField->setFocused(true);
    column->addWidget(m_pinField);
    // The keypad types into m_pinEntry, and its done key runs _checkPin.
    m_pinKeyboard = new OnScreenKeyboard(clock, m_pinEntry, KeyboardLayout::numeric, [this] { _checkPin(); },
                                         QString(), QString(), false, m_lockedView);
    m_pinKeyboard->setObjectName(QStringLiteral("setupPinKeyboard"));
    QWidget *slot = keyboardSlot(16, m_lockedView);
    column->addWidget(slot);
    m_column->addWidget(m_lockedView);
    // Only the numeric layout is given, since the keypad never changes layout.
    m_dock->setKeyboard(m_pinKeyboard, slot, {KeyboardLayout::numeric});
    syncLocked();
}

void SetupScreen::syncLocked()
{
    // Lockout changes still arrive after unlocking, when the locked widgets are gone; this returns
    // then.
    if (m_unlocked || !m_pinField)
        return;
    const Strings t = m_controller.t();
    m_title->setText(t.get(QStringLiteral("setup_title")));
    const QString pinLabel = t.get(QStringLiteral("setup_pin"));
    m_pinField->setLabel(pinLabel);
    m_pinField->setAccessibleName(pinLabel);
    m_pinKeyboard->setDoneLabel(t.get(QStringLiteral("continue")));
    m_pinKeyboard->setSpaceLabel(t.get(QStringLiteral("space")));

    PinLockout &lockout = m_controller.pinLockout();
    const bool lockedOut = lockout.lockedOut();
    if (lockedOut) {
        // The wait text is rebuilt on each call, rounded up to whole seconds. With the one-second
        // tick it counts down: 29.5 s left reads 30 seconds, then 29.
        m_pinField->setError(t.call(QStringLiteral("setup_locked_out"),
                                    {{QStringLiteral("time"), SetupRules::waitWords(t, lockout.remainingMs())}}));
        // The wait is shown counting down; the lockout itself ends on its
        // own timer and says so.
        if (!m_lockTick.isActive())
            m_lockTick = m_controller.scheduler().periodic(1000, [this] { syncLocked(); });
    } else {
        // Leaving lockout stops the tick. The wrong-PIN message stays until a right PIN unlocks
        // the page.
        m_lockTick.cancel();
        m_pinField->setError(m_wrongPin ? std::optional(t.get(QStringLiteral("setup_wrong_pin"))) : std::nullopt);
    }
    // The on-screen keypad is disabled during lockout; hardware keys are held back separately by
    // keysTarget.
    m_pinKeyboard->setEnabled(!lockedOut);
    if (m_closeButton)
        m_closeButton->setAccessibleName(t.get(QStringLiteral("setup_close")));
    // The cast also yields null on a first run, where no close button exists.
    if (auto *close = qobject_cast<LinkButton *>(m_closeButton))
        close->setLabel(t.get(QStringLiteral("setup_close")));
}

void SetupScreen::buildUnlocked()
{
    Scheduler &clock = m_controller.scheduler();
    // Created without a parent; insertWidget below puts it into the page's column.
    auto *view = new QWidget;
    m_unlockedView = view;
    view->setObjectName(QStringLiteral("setupForm"));
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Only a first run explains the page with an introduction.
    if (m_firstRun) {
        auto *intro = new StyledLabel(
            [](const KioskTheme &theme) {
                TextStyle style = TextStyle::roboto(16, 400, theme.palette.muted);
                style.lineHeight = 1.4;
                return style;
            },
            view);
        intro->setObjectName(QStringLiteral("setupIntro"));
        intro->setWordWrap(true);
        intro->setText(m_controller.t().get(QStringLiteral("setup_first_intro")));
        column->addWidget(intro);
        column->addWidget(fixedSpace(20, view));
    }

    m_status = new SetupStatusPanel(m_controller, view);
    column->addWidget(m_status);
    column->addWidget(fixedSpace(20, view));

    m_demoRow = new SetupSwitchRow(view);
    m_demoRow->setObjectName(QStringLiteral("setupDemo"));
    m_demoRow->toggle()->setObjectName(QStringLiteral("setupDemoSwitch"));
    connect(m_demoRow, &SetupSwitchRow::toggled, this, &SetupScreen::setDemo);
    column->addWidget(m_demoRow);
    m_previewRow = new SetupSwitchRow(view);
    m_previewRow->setObjectName(QStringLiteral("setupPreview"));
    m_previewRow->toggle()->setObjectName(QStringLiteral("setupPreviewSwitch"));
    connect(m_previewRow, &SetupSwitchRow::toggled, this, &SetupScreen::setPreview);
    column->addWidget(m_previewRow);

    // An empty layout that syncOutcomes fills with the outcome chooser while a simulated client
    // runs.
    m_outcomeSlot = new QVBoxLayout;
    m_outcomeSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_outcomeSlot);
    column->addWidget(fixedSpace(12, view));

    // Holds the address and token together, so turning preview on hides both at once.
    m_connectionFields = new QWidget(view);
    auto *fields = new QVBoxLayout(m_connectionFields);
    fields->setContentsMargins(0, 0, 0, 12);
    fields->setSpacing(16);
    m_addressField = new KioskTextField(clock, m_address, QString(), m_connectionFields);
    m_addressField->setObjectName(QStringLiteral("setupAddress"));
    connect(m_addressField, &KioskTextField::tapped, this, [this] { setActive(address); });
    fields->addWidget(m_addressField);
    fields->addWidget(buildTokenRow(m_connectionFields));
    column->addWidget(m_connectionFields);

    column->addWidget(buildTestRow(view));
    column->addWidget(fixedSpace(16, view));

    m_newPinField = new KioskTextField(clock, m_newPin, QString(), view);
    m_newPinField->setObjectName(QStringLiteral("setupNewPin"));
    m_newPinField->setObscure(true);
    connect(m_newPinField, &KioskTextField::tapped, this, [this] { setActive(newPin); });
    column->addWidget(m_newPinField);
    column->addWidget(fixedSpace(16, view));

    // One keyboard serves all three fields; sync points it at the active field's controller. Its
    // done key moves on through _next.
    m_formKeyboard = new OnScreenKeyboard(clock, activeController(),
                                          m_active == newPin ? KeyboardLayout::numeric : KeyboardLayout::email,
                                          [this] { _next(); }, QString(), QString(), false, view);
    m_formKeyboard->setObjectName(QStringLiteral("setupKeyboard"));
    QWidget *slot = keyboardSlot(0, view);
    column->addWidget(slot);

    // Placed under the keyboard, which is why showError scrolls to it. sync hides it while there
    // is no error.
    m_errorBox = new QWidget(view);
    auto *errorColumn = new QVBoxLayout(m_errorBox);
    errorColumn->setContentsMargins(0, 12, 0, 0);
    m_errorText = new StyledLabel(StyledLabel::fixed(16, 600, &KioskPalette::dangerText), m_errorBox);
    m_errorText->setObjectName(QStringLiteral("setupError"));
    m_errorText->setWordWrap(true);
    errorColumn->addWidget(m_errorText);
    column->addWidget(m_errorBox);
    column->addWidget(fixedSpace(20, view));
    column->addWidget(buildButtons(view));

    // Only a page opened over a set-up kiosk closes itself when idle, so only it says so.
    if (!m_firstRun) {
        column->addWidget(fixedSpace(12, view));
        m_autoClose = new StyledLabel(StyledLabel::fixed(13, 400, &KioskPalette::muted), view);
        m_autoClose->setObjectName(QStringLiteral("setupAutoClose"));
        m_autoClose->setAlignment(Qt::AlignCenter);
        m_autoClose->setWordWrap(true);
        column->addWidget(m_autoClose);
    }
    // In the locked view's place, or after the header on a first run (the
    // page's closing stretch comes later).
    m_column->insertWidget(m_lockedView ? m_column->indexOf(m_lockedView) : m_column->count(), view);
    // Both layouts are given, so the dock measures for the taller one and moving between fields
    // never moves the keys.
    m_dock->setKeyboard(m_formKeyboard, slot, {KeyboardLayout::email, KeyboardLayout::numeric});
    sync();
    // Built after the page was shown (the PIN was accepted): not shown by itself.
    view->show();
}

QWidget *SetupScreen::buildTokenRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_tokenField = new KioskTextField(m_controller.scheduler(), m_token, QString(), row);
    m_tokenField->setObjectName(QStringLiteral("setupToken"));
    // The token opens Control to anyone who has it: it shows only while
    // a finger holds the eye down.
    m_tokenField->setObscure(true);
    connect(m_tokenField, &KioskTextField::tapped, this, [this] { setActive(token); });
    layout->addWidget(m_tokenField, 1);
    m_showToken = new GlyphButton(QStringLiteral("visibility"), 26, &KioskPalette::muted, row);
    m_showToken->setObjectName(QStringLiteral("setupShowToken"));
    // Pressed shows the token and released hides it again, so it is readable only while held.
    connect(m_showToken, &QAbstractButton::pressed, this, [this] { m_tokenField->setObscure(false); });
    connect(m_showToken, &QAbstractButton::released, this, [this] { m_tokenField->setObscure(true); });
    layout->addWidget(m_showToken, 0, Qt::AlignBottom);
    return row;
}

QWidget *SetupScreen::buildTestRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_testButton = new BigButton(QString(), row);
    m_testButton->setObjectName(QStringLiteral("setupTest"));
    m_testButton->setOutlined(true);
    m_testButton->setIconName(QStringLiteral("wifi_tethering"));
    // _test itself ignores a click while a test runs; sync also disables the button then.
    connect(m_testButton, &QPushButton::clicked, this, &SetupScreen::_test);
    layout->addWidget(m_testButton, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addSpacing(16);
    m_testProgress = new ProgressRing(28, 3, row);
    m_testProgress->setObjectName(QStringLiteral("setupTestProgress"));
    m_testProgress->setFixedSize(28, 28);
    layout->addWidget(m_testProgress, 0, Qt::AlignVCenter);
    m_testOkIcon = new GlyphLabel(QStringLiteral("check_circle"), 28, &KioskPalette::success, row);
    m_testOkIcon->setObjectName(QStringLiteral("setupTestOk"));
    layout->addWidget(m_testOkIcon, 0, Qt::AlignVCenter);
    m_testFailIcon = new GlyphLabel(QStringLiteral("error"), 28, &KioskPalette::danger, row);
    m_testFailIcon->setObjectName(QStringLiteral("setupTestFailed"));
    layout->addWidget(m_testFailIcon, 0, Qt::AlignVCenter);
    layout->addSpacing(8);
    m_testText = new StyledLabel(StyledLabel::fixed(15, 400, &KioskPalette::text), row);
    m_testText->setObjectName(QStringLiteral("setupTestResult"));
    m_testText->setWordWrap(true);
    // A long failure from a proxy or a strange server stays within a few lines.
    m_testText->setMaximumLines(4);
    layout->addWidget(m_testText, 1, Qt::AlignVCenter);
    // Without a result the button keeps to the left.
    layout->addStretch(0);
    return row;
}

QWidget *SetupScreen::buildButtons(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    if (!m_firstRun) {
        m_backButton = new BigButton(QString(), row);
        m_backButton->setObjectName(QStringLiteral("setupBack"));
        m_backButton->setOutlined(true);
        m_backButton->setExpand(true);
        m_backButton->setIconName(QStringLiteral("arrow_back"));
        connect(m_backButton, &QPushButton::clicked, this, &SetupScreen::close);
        layout->addWidget(m_backButton, 1);
    }
    m_saveButton = new BigButton(QString(), row);
    m_saveButton->setObjectName(QStringLiteral("setupSave"));
    m_saveButton->setExpand(true);
    m_saveButton->setIconName(QStringLiteral("save"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { _save(); });
    // The save button gets twice the stretch of the back button.
    layout->addWidget(m_saveButton, 2);
    m_saveProgress = new ProgressRing(28, 3, row);
    m_saveProgress->setObjectName(QStringLiteral("setupSaveProgress"));
    m_saveProgress->setFixedSize(28, 28);
    layout->addWidget(m_saveProgress, 0, Qt::AlignVCenter);
    return row;
}

void SetupScreen::sync()
{
    const Strings t = m_controller.t();
    m_title->setText(t.get(QStringLiteral("setup_title")));
    // The title and the close label follow the language in both states.
    if (auto *close = qobject_cast<LinkButton *>(m_closeButton)) {
        close->setLabel(t.get(QStringLiteral("setup_close")));
    }
    // The form's widgets do not exist yet; the locked view has its own sync.
    if (!m_unlocked) {
        syncLocked();
        return;
    }
    m_status->sync();

    m_demoRow->setTitle(t.get(QStringLiteral("setup_demo")));
    m_demoRow->setOn(m_demo);
    m_previewRow->setTitle(t.get(QStringLiteral("setup_preview")));
    m_previewRow->setSubtitle(t.get(QStringLiteral("setup_preview_hint")));
    m_previewRow->setOn(m_preview);
    syncOutcomes();

    // Preview only hides the address and token. Their texts stay, and settingsToSave still saves
    // them.
    m_connectionFields->setVisible(!m_preview);
    const QString addressLabel = t.get(QStringLiteral("setup_control_url"));
    m_addressField->setLabel(addressLabel);
    m_addressField->setAccessibleName(addressLabel);
    const QString tokenLabel = t.get(QStringLiteral("setup_token"));
    m_tokenField->setLabel(tokenLabel);
    m_tokenField->setAccessibleName(tokenLabel);
    const QString showToken = t.get(QStringLiteral("setup_show_token"));
    m_showToken->setToolTip(showToken);
    m_showToken->setAccessibleName(showToken);
    const QString pinLabel = t.get(QStringLiteral("setup_new_pin"));
    m_newPinField->setLabel(pinLabel);
    m_newPinField->setAccessibleName(pinLabel);
    // Exactly one of the three fields is marked focused, as chosen by m_active.
    m_addressField->setFocused(m_active == address);
    m_tokenField->setFocused(m_active == token);
    m_newPinField->setFocused(m_active == newPin);

    m_testButton->setLabel(t.get(m_testing ? QStringLiteral("setup_testing") : QStringLiteral("setup_test")));
    m_testButton->setEnabled(!m_testing);
    m_testProgress->setVisible(m_testing);
    // An icon shows only with a result, chosen by m_testOk. A new test resets the result, so only
    // the ring shows while it runs.
    m_testOkIcon->setVisible(m_testResult && m_testOk);
    m_testFailIcon->setVisible(m_testResult && !m_testOk);
    m_testText->setText(m_testResult.value_or(QString()));
    m_testText->setAccessibleName(m_testText->text());
    m_testText->setVisible(m_testResult.has_value());

    m_formKeyboard->setController(activeController());
    // Each field gets the keyboard as new: a shift or a symbols page left
    // from the address must not reach the token or the PIN.
    const KeyboardLayout layout = m_active == newPin ? KeyboardLayout::numeric : KeyboardLayout::email;
    // m_keyboardField remembers the field the keyboard last served. Only a change of field starts
    // the keys afresh, so later syncs for the same field keep its shift or symbols page.
    if (m_keyboardField != m_active) {
        m_keyboardField = m_active;
        m_formKeyboard->startAfresh(layout);
    } else {
        m_formKeyboard->setKeyboardLayout(layout);
    }
    m_formKeyboard->setDoneLabel(t.get(QStringLiteral("keyboard_done")));
    m_formKeyboard->setSpaceLabel(t.get(QStringLiteral("space")));

    m_errorText->setText(m_error.value_or(QString()));
    m_errorText->setAccessibleName(m_errorText->text());
    m_errorBox->setVisible(m_error.has_value());

    if (m_backButton) {
        m_backButton->setLabel(t.get(QStringLiteral("setup_back")));
        m_backButton->setEnabled(!m_saving);
    }
    m_saveButton->setLabel(t.get(QStringLiteral("setup_save")));
    m_saveButton->setEnabled(!m_saving);
    m_saveProgress->setVisible(m_saving);
    if (m_autoClose)
        m_autoClose->setText(t.get(QStringLiteral("setup_autoclose")));
    // Fields and messages that came or went may leave the keys room in the
    // column, or take it.
    m_dock->fit();
}

void SetupScreen::syncOutcomes()
{
    // The chooser follows the running client, not the switches: a demo
    // switched on over a live kiosk runs only once saved.
    const bool simulated = (m_demo || m_preview) && m_controller.connection().nextPaymentOutcome();
    // The chooser is created and deleted as the condition changes, and shows only while a switch
    // is on and the connection reports a next outcome.
    if (m_outcomes && !simulated) {
        delete m_outcomes;
        m_outcomes = nullptr;
    }
    if (simulated && !m_outcomes) {
        // Parented to the form, which is already shown by now, so it is shown explicitly.
        m_outcomes = new SetupOutcomeChooser(m_controller.connection(), m_unlockedView);
        m_outcomes->setContentsMargins(0, 8, 0, 4);
        m_outcomeSlot->addWidget(m_outcomes);
        m_outcomes->setVisible(true);
    }
    if (m_outcomes)
        m_outcomes->sync();
}

TextEditingController *SetupScreen::keysTarget() const
{
    // Once unlocked, hardware typing goes to the active form field.
    if (m_unlocked)
        return activeController();
    // Typing during a lockout goes nowhere: there is nothing to try yet.
    return m_controller.pinLockout().lockedOut() ? nullptr : m_pinEntry;
}

TextEditingController *SetupScreen::activeController() const
{
    switch (m_active) {
    case address:
        return m_address;
    case token:
        return m_token;
    default:
        // Any value other than address or token selects the new PIN.
        return m_newPin;
    }
}

void SetupScreen::setActive(int field)
{
    // Tapping the field already active does nothing, so its keyboard state stays as it was.
    if (m_active == field)
        return;
    m_active = field;
    sync();
    // The field just made active is scrolled into view after sync has laid it out.
    if (KioskTextField *shown = m_active == address ? m_addressField
                                : m_active == token ? m_tokenField
                                                    : m_newPinField)
        shown->bringIntoView();
}

void SetupScreen::setDemo(bool on)
{
    m_demo = on;
    // Demo and preview exclude each other. Turning demo on turns preview off; turning it off
    // leaves preview as it was.
    if (on)
        m_preview = false;
    m_error.reset();
    // A result belongs to the mode it was tested in, so it is dropped and any running test
    // cancelled. cancel emits nothing, so the testing flag is cleared here.
    m_testResult.reset();
    m_test->cancel();
    m_testing = false;
    sync();
}

void SetupScreen::setPreview(bool on)
{
    m_preview = on;
    m_error.reset();
    m_testResult.reset();
    m_test->cancel();
    m_testing = false;
    if (on) {
        m_demo = false;
        // The address and token are hidden; the PIN is all that is left to type.
        m_active = newPin;
    }
    sync();
}

SetupRules::Form SetupScreen::form() const
{
    // emptyPinKeeps holds on every page but a first run, where a PIN must be chosen.
    return {.newPin = m_newPin->text(),
            .address = m_address->text(),
            .token = m_token->text(),
            .demo = m_demo,
            .preview = m_preview,
            .emptyPinKeeps = !m_firstRun};
}

void SetupScreen::_checkPin()
{
    // Before the stored settings are read only the build's default PIN is
    // known: nothing may be unlocked with it.
    if (m_unlocked || !m_controller.settingsLoaded())
        return;
    // An attempt during lockout is not checked at all; the view is only redrawn with the remaining
    // wait.
    PinLockout &lockout = m_controller.pinLockout();
    if (lockout.lockedOut()) {
        syncLocked();
        return;
    }
    // A right PIN counts as a success for the lockout, stops the countdown and clears the typed
    // digits.
    if (m_controller.settings().pinMatches(m_pinEntry->text())) {
        lockout.recordRight();
        m_unlocked = true;
        m_lockTick.cancel();
        m_pinEntry->clear();
        // The form is built first, so it is inserted at the locked view's index before that view
        // goes.
        buildUnlocked();
        m_lockedView->hide();
        // Deleted later: this may run from the keypad's own done key, inside that widget's code.
        m_lockedView->deleteLater();
        // A docked PIN pad is not the locked view's any more.
        m_pinKeyboard->hide();
        // Deleted on its own, since while docked its parent is the dock, not the locked view.
        m_pinKeyboard->deleteLater();
        m_lockedView = nullptr;
        m_pinField = nullptr;
        m_pinKeyboard = nullptr;
        return;
    }
    // A wrong PIN marks the error and clears the digits; recordWrong's changed signal redraws the
    // view, lockout included.
    m_wrongPin = true;
    m_pinEntry->clear();
    lockout.recordWrong(); // syncs the view through changed()
}

void SetupScreen::_next()
{
    // In preview only the PIN field shows, so Enter stays there. Otherwise the active field steps
    // to the next of three and wraps after the last.
    if (m_preview)
        setActive(newPin);
    else
        setActive((m_active + 1) % 3);
}

void SetupScreen::_test()
{
    // A second press while a test runs is ignored.
    if (m_testing)
        return;
    const Strings t = m_controller.t();
    m_testResult.reset();
    // The preview test needs no typed values, so nothing is checked before it starts.
    if (m_preview) {
        m_testing = true;
        sync();
        m_test->testPreview(t);
        return;
    }
    const QString typedToken = m_token->text().trimmed();
    // Only the address and the token's header rule are checked here. An empty token is not
    // refused, and the PIN is not looked at.
    const std::optional<QString> refusal =
        !SetupRules::urlLooksRight(m_address->text()) ? std::optional(QStringLiteral("setup_url_invalid"))
        : !SetupRules::tokenFitsHeader(typedToken)    ? std::optional(QStringLiteral("setup_token_one_line"))
                                                      : std::nullopt;
    if (refusal) {
        m_testOk = false;
        // A refusal shows as a failed test result, next to the test button, not as a form error.
        m_testResult = t.get(*refusal);
        sync();
        return;
    }
    m_testing = true;
    sync();
    // As typed: no "/" is added for the test.
    m_test->testControl(QUrl(m_address->text().trimmed()), typedToken, t);
}

QCoro::Task<void> SetupScreen::_save()
{
    // m_saving refuses a second save while the first is awaited; sync also disables the buttons.
    if (m_saving)
        co_return;
    const SetupRules::Form typed = form();
    const Strings t = m_controller.t();
    // Shows only the first broken rule, translated.
    if (const std::optional<QString> broken = SetupRules::firstError(typed)) {
        m_error = t.get(*broken);
        sync();
        showError();
        co_return;
    }
    m_error.reset();
    m_saving = true;
    sync();
    // The screen may be closed and destroyed during the await; self is checked before any member
    // is touched.
    QPointer<SetupScreen> self(this);
    // Built from the settings as they stand now, so language and theme are kept.
    KioskSettings next = SetupRules::settingsToSave(m_controller.settings(), typed);
    std::optional<QString> failure;
    try {
        co_await m_controller.saveSettings(std::move(next));
    } catch (...) {
        // The file could not be written; the staff must know it did not stick.
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    // Cleared on success and failure alike, before either path returns.
    m_saving = false;
    if (failure) {
        m_error = *failure;
        sync();
        showError();
        co_return;
    }
    // A first run is replaced by the shell once setup is done.
    if (!m_firstRun)
        close();
    else
        sync();
}

void SetupScreen::showError()
{
    // The message sits under the keyboard, out of sight on a short screen;
    // it is placed once the layout has taken it in.
    QPointer<QWidget> box(m_errorBox);
    // Queued, so it runs after the layout has placed the newly shown box. The guarded pointer
    // covers the box being deleted before then.
    QMetaObject::invokeMethod(
        this,
        [this, box] {
            // The box is brought into view with 120 pixels of room above and below it.
            if (box && box->isVisible())
                m_scroll->ensureWidgetVisible(box, 0, 120);
        },
        Qt::QueuedConnection);
}

void SetupScreen::onEnter()
{
    // A hardware Enter counts as activity too; on the locked view it submits the PIN.
    _armIdle();
    if (m_unlocked)
        _next();
    else
        _checkPin();
}

void SetupScreen::onTab()
{
    _armIdle();
    // Tab moves between fields only on the form; the locked view has a single field.
    if (m_unlocked)
        _next();
}

void SetupScreen::_armIdle()
{
    // A first run never times out, and a closed page is never rearmed.
    if (m_firstRun || m_closed)
        return;
    m_idle = m_controller.scheduler().singleShot(idleMs, [this] { close(); });
}

void SetupScreen::close()
{
    // Close can come from the idle timer, the close button and the back button; only the first
    // call emits closed.
    if (m_closed)
        return;
    m_closed = true;
    m_idle.cancel();
    m_lockTick.cancel();
    // The test is cancelled so that no result arrives for a closed page.
    m_test->cancel();
    Q_EMIT closed();
}

bool SetupScreen::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        // The filter sees events from the whole application. Only a press on this page or one of
        // its children rearms the wait.
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && (widget == this || isAncestorOf(widget)))
            _armIdle();
        break;
    default:
        break;
    }
    // The event is never consumed and goes on to its target.
    return QWidget::eventFilter(watched, event);
}

void SetupScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show scrolls to the top; later shows keep their scroll position.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // A page opens at its top, with its title and introduction, even where
    // laying out the focused field scrolled it down.
    // Above docked keys, as much of the top as shows with the field being
    // typed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Queued, so it runs after the first layout, whose focused field may have scrolled the
            // page.
            m_scroll->verticalScrollBar()->setValue(0);
            if (m_dock->docked())
                m_dock->keepFieldInView();
        },
        Qt::QueuedConnection);
}

void SetupScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The theme's background is painted here because the scroll area, its viewport and the column
    // are all left unfilled.
    painter.fillRect(rect(), KioskColors::of(this).palette.background);
}
