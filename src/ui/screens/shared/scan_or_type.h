#pragma once

#include "ui/chrome/scaffold_page.h"
#include "core/state/kiosk_step.h"
#include "ui/widgets/text_editing.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class BigButton;
class CardsKeyboard;
class KioskController;
class KioskTextField;
class OnScreenKeyboard;
class QVBoxLayout;
class ReaderInput;
class ReaderScan;
class ScanCard;
class StyledLabel;

// How a page finds a member: a card or the member app's QR code on a reader
// that types like a keyboard (the scan card holds its hidden input), the
// code shown to the camera, or something typed into the field on a card of
// its own, with the on-screen keyboard under the cards and the error under
// them. Until the field is tapped the page's keys belong to the reader;
// after, a hardware keyboard types into the field too, and its Enter sends
// what is typed as the keyboard's done key and the card's button do.
//
// It makes the parts; the page lays the scan card, the camera button and
// the typing card out as it likes and hands the result to addTo().
class ScanOrType : public QObject {
    Q_OBJECT

public:
    struct Options {
        // Names the scan card's parts (ScanCard), the camera button
        // (<prefix>CameraButton) and the keyboard (<prefix>Keyboard in
        // <prefix>KeyboardBox).
        QString prefix;
        // The page's step: only while the sale is at it do the keys belong here.
        KioskStep step;
        // A reader's read without Enter needs this many characters (ReaderScan).
        int scanMinimum;
        // A tap anywhere on the typing card starts typing, not only on its field.
        bool tappableCard;
        // Above the field, and above the button under it.
        int cardGap;
        int keyboardGap;
        int errorGap;
        QString fieldIcon;
        QString submitIcon;
        // The object names of the typing card's parts and of the error; a
        // card without a line under its title names none (subName null).
        const char *cardName;
        const char *titleName;
        const char *subName;
        const char *fieldName;
        const char *submitName;
        const char *submitBoxName;
        const char *errorName;
        const char *errorBoxName;
    };

    // The texts that differ between pages; the rest are the same everywhere.
    struct Texts {
        QString scanSub;
        QString title;
        QString sub;
        QString field;
        QString submit;
    };

    ScanOrType(ScaffoldPage *page, Options options);
    ~ScanOrType() override;

    QWidget *scanCard() const;
    QWidget *camera() const;
    QWidget *typingCard() const { return m_card; }
    // Puts `cards` (the three parts above, laid out by the page), the
    // keyboard's place and the error into the page's body `column`.
    void addTo(QVBoxLayout *column, QWidget *cards);

    // Everything shown, from the page's sync(): a lookup that runs (`busy`)
    // turns the camera and the button off; `canSend` whether what is typed
    // can be sent; `error` shown under the cards.
    void show(const Texts &texts, bool busy, bool canSend, const std::optional<QString> &error);

    bool typing() const { return m_typing; }
    TextEditingController &scanText() { return m_scan; }
    const TextEditingController &scanText() const { return m_scan; }
    TextEditingController &typedText() { return m_typed; }
    const TextEditingController &typedText() const { return m_typed; }
    ReaderInput *readerInput() const;
    // Null until typing is first turned on.
    OnScreenKeyboard *keyboard() const { return m_keyboard; }

    // Gives the keys back to the reader's input, while the sale is at the page.
    void takeFocus();
    // Docks or undocks the keyboard for the page's size; call on resize.
    void place();

signals:
    // A reader's finished read, with what it typed.
    void readerScanned(const QString &text);
    // A code read by the camera.
    void cameraScanned(const QString &text);
    // The customer sends what they typed.
    void submitted();
    // Typing has begun: the page shows it.
    void typingStarted();

private:
    QCoro::Task<void> _scanWithCamera();
    void startTyping();

    ScaffoldPage *m_page;
    KioskController &m_controller;
    Options m_options;
    TextEditingController m_scan;
    TextEditingController m_typed;
    bool m_typing = false;
    QString m_submitText;

    ScanCard *m_scanCard = nullptr;
    ReaderScan *m_readerScan = nullptr;
    BigButton *m_camera = nullptr;
    QWidget *m_card = nullptr;
    StyledLabel *m_title = nullptr;
    StyledLabel *m_sub = nullptr;
    KioskTextField *m_field = nullptr;
    BigButton *m_submit = nullptr;
    QWidget *m_submitBox = nullptr;
    OnScreenKeyboard *m_keyboard = nullptr;
    QWidget *m_keyboardBox = nullptr;
    StyledLabel *m_error = nullptr;
    QWidget *m_errorBox = nullptr;
    CardsKeyboard *m_placement = nullptr;
};

// A page that finds a member through a ScanOrType: what tests and the
// gallery ask of either page, and the keys back to the reader whenever the
// page comes into view.
class ScanOrTypePage : public ScaffoldPage {
    Q_OBJECT

public:
    using ScaffoldPage::ScaffoldPage;

    // What the reader has typed so far.
    const TextEditingController &scanText() const { return m_find->scanText(); }
    ReaderInput *readerInput() const { return m_find->readerInput(); }
    // Null until typing is first turned on.
    OnScreenKeyboard *keyboard() const { return m_find->keyboard(); }

protected:
    void showEvent(QShowEvent *event) override;

    // Made by the page's constructor.
    ScanOrType *m_find = nullptr;
};
