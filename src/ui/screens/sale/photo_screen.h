#pragma once

#include "ui/chrome/scaffold_page.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class BigButton;
class CameraSquare;
class KioskCamera;
class StyledLabel;
class WrappingRow;

// The new member's photo for the member card: the live camera picture, Take
// photo, then Use this photo or Retake; Skip goes on without one. A camera is
// opened each time the page is shown and disposed of when it goes.
class PhotoScreen : public ScaffoldPage {
    Q_OBJECT

public:
    explicit PhotoScreen(KioskController &controller, QWidget *parent = nullptr);
    ~PhotoScreen() override;

    bool starting() const { return m_starting; }
    const std::optional<QByteArray> &photo() const { return m_photo; }
    CameraSquare *square() const { return m_square; }
    // The side of the camera square for a window of this size.
    static int squareSide(QSize window, int gutter);

protected:
    void sync() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> _open();
    QCoro::Task<void> take();
    void use();
    void retake();
    void skip();

    std::shared_ptr<KioskCamera> m_camera;
    bool m_starting = true;
    bool m_taking = false;
    std::optional<QByteArray> m_photo;

    StyledLabel *m_title = nullptr;
    StyledLabel *m_sub = nullptr;
    CameraSquare *m_square = nullptr;
    WrappingRow *m_buttons = nullptr;
    BigButton *m_take = nullptr;
    BigButton *m_use = nullptr;
    BigButton *m_retake = nullptr;
    BigButton *m_skip = nullptr;
};
