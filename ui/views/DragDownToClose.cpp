/*
 * Lets a downward pan carry a view with the finger and, on release, either calls the close block
 * or slides the view back. The constructor wires the recognizer to the view, and closes() alone
 * makes the decision from distance, speed and height.
 */
#include "ui/views/DragDownToClose.h"

#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Control.h"
#include "platform/view/core/View.h"
#include "platform/view/input/PanGestureRecognizer.h"

#include <algorithm>

namespace lumigra {

using namespace platform;

DragDownToClose::DragDownToClose(const std::shared_ptr<View>& view, std::function<void()> close, bool startsOnControls) {
    // The view holds the recognizer and the recognizer holds this handler, so a strong reference
    // would form a cycle.
    std::weak_ptr<View> weakView = view;
    pan_ = PanGestureRecognizer::create([weakView, close = std::move(close)](GestureRecognizer& recognizer) {
        auto view = weakView.lock();
        if (!view) return;
        auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
        const double offset = std::max(0.0, pan.translationInView(nullptr).y);
        switch (pan.state()) {
        case GestureState::Began:
        case GestureState::Changed:
            // Only downward: the panel stands on the bottom edge.
            view->setTransform(AffineTransform::translation(0, offset));
            break;
        case GestureState::Ended:
            if (closes(offset, pan.velocityInView(nullptr).y, view->bounds().size.height)) {
                // The transform is left as dragged, so closing continues from where the finger let
                // go.
                if (close) close();
                break;
            }
            // A drag too short to close ends like a cancelled one, gliding back to its place.
            [[fallthrough]];
        case GestureState::Cancelled:
            ViewAnimation::animate(0.2, 0, {}, [view] { view->setTransform(AffineTransform::identity()); });
            break;
        default: break;
        }
    });
    pan_->maximumNumberOfTouches = 1;
    // The nearest control above the touched view decides, so a touch on a label inside a button
    // still counts as the button's and may start the drag.
    if (!startsOnControls)
        pan_->shouldReceiveTouch = [](GestureRecognizer&, const Touch& touch) {
            // Buttons are only tapped; any other control drags itself.
            for (auto v = touch.view.lock(); v; v = v->superview())
                if (dynamic_cast<Control*>(v.get())) return dynamic_cast<Button*>(v.get()) != nullptr;
            return true;
        };
    view->addGestureRecognizer(pan_);
}

void DragDownToClose::setEnabled(bool enabled) { pan_->setEnabled(enabled); }

bool DragDownToClose::isEnabled() const { return pan_->isEnabled(); }

// A slow drag must cover a quarter of the height, 200 for a view 800 high, or the fixed minimum
// distance if that is larger.
bool DragDownToClose::closes(double offset, double velocity, double height) {
    if (offset >= std::max(kMinimumDistance, height / 4)) return true;
    // A throw needs a start that shows it was one, not a click that slipped.
    return velocity >= kThrowVelocity && offset >= kMinimumThrowDistance;
}

}  // namespace lumigra
