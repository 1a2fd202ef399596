#pragma once

// Closing a panel that rises from the bottom by dragging it down, the desktop form of
// the swipe down its notch invites: the panel follows the pointer downward as it drags,
// and when it is let go far enough down (a quarter of its height, at least 60 points)
// or thrown down quickly, it asks to close; otherwise it slides back. A quick short
// swipe counts as a throw. Drags that begin on a control that drags itself (a slider, a
// switch) are left to that control unless the panel's controls are only tapped.

#include "platform/graphics/Geometry.h"

#include <functional>
#include <memory>

namespace lumigra {

namespace platform {
class PanGestureRecognizer;
class View;
}  // namespace platform

class DragDownToClose {
public:
    static constexpr double kMinimumDistance = 60;
    static constexpr double kThrowVelocity = 600;  // points per second, downward
    static constexpr double kMinimumThrowDistance = 20;

    // Attaches the drag to the view; `close` is asked once per drag that closes.
    DragDownToClose(const std::shared_ptr<platform::View>& view, std::function<void()> close,
                    bool startsOnControls = false);
    DragDownToClose(const DragDownToClose&) = delete;
    DragDownToClose& operator=(const DragDownToClose&) = delete;

    void setEnabled(bool enabled);
    bool isEnabled() const;
    const std::shared_ptr<platform::PanGestureRecognizer>& recognizer() const { return pan_; }
    // Whether a drag let go with this downward offset and velocity closes a panel of this height.
    static bool closes(double offset, double velocity, double height);

private:
    std::shared_ptr<platform::PanGestureRecognizer> pan_;
};

}  // namespace lumigra
