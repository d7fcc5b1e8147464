#pragma once

#include "core/time/scheduler.h"

#include <QColor>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class StyledLabel;
class TextEditingController;

// A display-only input box: a caption, the box with the value of its
// TextEditingController, and an error line. It never takes keyboard focus
// and never opens a system keyboard; the page decides which field is
// active (setFocused), and a touch on the box only reports tapped().
class KioskTextField : public QWidget {
    Q_OBJECT

public:
    static constexpr int caretWidth = 2;
    static constexpr int caretHeight = 26;
    static constexpr int blinkMs = 500;
    static constexpr int borderFadeMs = 150;

    KioskTextField(Scheduler &scheduler, TextEditingController *controller, const QString &label,
                   QWidget *parent = nullptr);
    ~KioskTextField() override;

    void setController(TextEditingController *controller);
    void setLabel(const QString &label);
    void setError(std::optional<QString> error);
    void setFocused(bool focused);
    void setIcon(const QString &materialName);
    void setObscure(bool obscure);

    TextEditingController *controller() const;
    QString label() const;
    // The error line's text; empty while none shows.
    QString errorText() const;
    bool isObscured() const { return m_obscure; }
    bool isFocusedField() const { return m_focused; }
    // Scrolls the nearest scroll area holding the field until the field is
    // in view; a field does so itself when it takes the focus.
    void bringIntoView();
    // The value as the box shows it ("•" per code unit when obscured).
    QString shownText() const;
    bool caretVisible() const { return m_focused && m_caretOn; }
    QColor borderColor() const;
    qreal borderWidth() const;
    QColor fillColor() const;
    QRect boxRect() const;

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void startBlinking();
    void animateBox();
    int boxHeight() const;
    // Tells a screen reader what the value became.
    void announceValue();

    Scheduler &m_scheduler;
    QPointer<TextEditingController> m_controller;
    QMetaObject::Connection m_changed;
    QString m_announced;
    StyledLabel *m_label = nullptr;
    StyledLabel *m_error = nullptr;
    QString m_icon;
    bool m_focused = false;
    bool m_obscure = false;
    bool m_hasError = false;
    bool m_caretOn = true;
    TimerHandle m_blink;
    // 0: the resting look, 1: focused or in error; the box glides between.
    QVariantAnimation m_emphasis;
    QColor m_fromBorder;
    qreal m_fromWidth = 1.5;
};
