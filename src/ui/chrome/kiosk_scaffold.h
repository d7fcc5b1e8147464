#pragma once

#include "core/state/kiosk_step.h"

#include <QWidget>

#include <optional>

class ContentColumn;
class KioskController;
class QScrollArea;
class ScaffoldFooter;
class ScaffoldHeader;
class ScaffoldNotice;

// The frame of every sale and profile page: a header with the gym and the
// switches, under it a note while the kiosk reconnects to Control, the
// page's own body in the middle, and a footer with Back, Start over, the
// inactivity countdown and the information line.
class KioskScaffold : public QWidget {
    Q_OBJECT

public:
    struct Options {
        // The page's zero-based place in the flow; absent hides the step counter.
        std::optional<int> stepIndex;
        bool showBack = true;
        bool showStartOver = true;
        // The body scrolls vertically; without it the body must fit the
        // height it gets.
        bool scroll = false;

        // The frame of a page of the sale: `frame`, with the step counter at
        // `step`'s place in the flow the controller has for this sale.
        static Options forStep(const KioskController &controller, KioskStep step, Options frame);
    };

    // The scaffold takes `body` over.
    KioskScaffold(KioskController &controller, QWidget *body, Options options, QWidget *parent = nullptr);

    QWidget *body() const { return m_body; }
    ScaffoldHeader *header() const { return m_header; }
    ScaffoldNotice *notice() const { return m_notice; }
    ScaffoldFooter *footer() const { return m_footer; }
    // Null without scrolling.
    QScrollArea *scrollArea() const { return m_scroll; }

    // Keeps `widget` under the scrolling body, above the footer, in the
    // body's column, for as long as it stays there (null lets it go). A
    // keyboard docked there stays in view while the body scrolls above it,
    // on screens too short for the field and the keyboard together.
    void setDocked(QWidget *widget);
    QWidget *docked() const;
    // The height the page's body and a docked widget share, between the
    // header and the footer. Docking moves the line between the two, not
    // this, so it holds also while the layout catches up with a change.
    int bodyRoom() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *m_body;
    ScaffoldHeader *m_header = nullptr;
    ScaffoldNotice *m_notice = nullptr;
    ContentColumn *m_column = nullptr;
    QScrollArea *m_scroll = nullptr;
    ScaffoldFooter *m_footer = nullptr;
    ContentColumn *m_dock = nullptr;
};
