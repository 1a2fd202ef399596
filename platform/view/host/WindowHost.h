#pragma once

// Shows one of our windows in a QRasterWindow: paints the view tree with QPainter at
// the screen's device pixel ratio, paces frames with requestUpdate while anything
// animates, and translates Qt input: mouse buttons as one finger, tablet pens as the
// pencil (force, altitude and azimuth from pressure and tilt), touch screens as
// fingers, wheels and trackpads as scroll gestures with phases, hover as hover, and
// keys (without auto-repeat) as presses, with Ctrl standing in for Command, and
// input-method composition to the first responder when it takes text.

#include "platform/view/input/Touch.h"

#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QNativeGestureEvent>
#include <QRasterWindow>
#include <memory>
#include <optional>

namespace lumigra::platform {

class Window;
class TouchSequencer;
class TextInputClient;

class WindowHost : public QRasterWindow {
public:
    explicit WindowHost(std::shared_ptr<platform::Window> window);
    ~WindowHost() override;

    const std::shared_ptr<platform::Window>& window() const { return window_; }
    // Ticks the frame clock and lays out, then draws (one frame).
    void renderFrame();

    // How far one notch of a mouse wheel scrolls, in points: the desktop's wheel setting
    // (lines a notch) times the height of a line of text.
    static constexpr double kWheelLinePoints = 20;
    static double wheelStepPoints();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    void touchEvent(QTouchEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Hands a key press to the screens (as keyPressEvent does) and answers whether one
    // of them took it: a window may act on what no screen wants.
    bool sendKeyPress(QKeyEvent* event);

private:
    void scheduleFrame();
    // Input methods talk to the first responder when it takes text.
    TextInputClient* textInputClient() const;
    void answerInputMethodQuery(QInputMethodQueryEvent& query) const;
    void applyInputMethodEvent(QInputMethodEvent& event);
    std::shared_ptr<platform::Window> window_;
    std::unique_ptr<TouchSequencer> touches_;
    bool wheelScrolling_ = false;
};

// Orientation of a pen from its tilt (degrees from vertical along x and y): the
// altitude above the screen plane and the azimuth in the screen plane, in radians.
struct PencilAngles {
    double altitude, azimuth;
};
PencilAngles pencilAnglesFromTilt(double xTiltDegrees, double yTiltDegrees);
// Modifier flags of ours for Qt's modifiers (Ctrl → Command).
unsigned modifierFlagsFromQt(int qtModifiers);
// A touchpad's pinch or rotation step as our native gesture event; none for the kinds
// we do not follow (swipes, smart zoom, pan).
std::optional<Event> nativeGestureFromQt(const QNativeGestureEvent& event, double timestamp);

}  // namespace lumigra::platform
