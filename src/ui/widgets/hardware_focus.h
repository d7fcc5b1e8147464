#pragma once

class QWidget;

// Which widget holds the keyboard focus on a page: the one input that takes
// a hardware keyboard's and a card reader's typing (PhysicalKeyboardInput,
// ReaderInput). A dialog or an overlay that closes hands the focus back to
// it; left to Qt, the focus would go to the next control in the chain (the
// header's theme switch), where typing goes nowhere and Space presses it.
namespace HardwareFocus {

// `input` is the page's hardware input.
void mark(QWidget *input);
bool isMarked(const QWidget *widget);

// Gives the focus to the hardware input of the page shown in `window`:
// `preferred` when it is one and still shown, else the newest one shown
// outside `leaving` (the overlay going away). A page without one gets the
// focus on the window itself, so that no control holds it.
void giveBack(QWidget *window, const QWidget *leaving, QWidget *preferred = nullptr);

} // namespace HardwareFocus
