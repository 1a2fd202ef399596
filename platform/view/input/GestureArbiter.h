#pragma once

// Routes one window's input between gesture recognizers and views: which recognizers
// see a touch, which one wins, whose failure others wait for, and when the view gets
// touches (or has them cancelled).

#include "platform/view/input/GestureRecognizer.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace lumigra::platform {

class Window;

class GestureArbiter : public std::enable_shared_from_this<GestureArbiter> {
public:
    explicit GestureArbiter(Window& window) : window_(window) {}

    void handleTouches(const Event& event);
    void handleScroll(const Event& event);
    void handleHover(const Event& event);
    // A touchpad's own pinch or rotation: the recognizers under the pointer when it began
    // follow it to its end.
    void handleNativeGesture(const Event& event);

    // Called by recognizers on every state change.
    // Returns the state to take now (Possible while waiting for failures).
    GestureState willChangeState(GestureRecognizer& recognizer, GestureState from, GestureState to);
    void didChangeState(GestureRecognizer& recognizer, GestureState from, GestureState to);

private:
    std::vector<std::shared_ptr<GestureRecognizer>> recognizersAt(const std::shared_ptr<View>& view) const;
    bool mustWaitFor(GestureRecognizer& waiting, GestureRecognizer& other) const;
    bool canRunTogether(GestureRecognizer& a, GestureRecognizer& b) const;
    void deliverToView(const std::shared_ptr<View>& view, const TouchList& touches, const Event& event, TouchPhase phase);
    void resetFinished();
    void retire(GestureRecognizer& recognizer);
    // A pointer gesture (scroll, native pinch or rotation): the recognizers under the
    // pointer that want it follow it from its start to its end.
    void followPointerGesture(const Event& event, bool starting, bool ending,
                              std::vector<std::shared_ptr<GestureRecognizer>>& following,
                              const std::function<bool(GestureRecognizer&)>& wants,
                              const std::function<void(GestureRecognizer&)>& deliver);

    Window& window_;
    std::vector<std::shared_ptr<GestureRecognizer>> active_;
    std::vector<std::shared_ptr<GestureRecognizer>> pointerActive_;
    std::vector<std::shared_ptr<GestureRecognizer>> nativeActive_;
    // Touches whose view had them cancelled by a recognizer.
    std::map<std::uint64_t, bool> cancelledForView_;
    // Began deliveries held back by recognizers that delay touches.
    struct Held {
        std::shared_ptr<View> view;
        TouchList touches;
        Event event;
        TouchPhase phase;
    };
    std::vector<Held> held_;
    std::vector<std::weak_ptr<GestureRecognizer>> hovering_;
};

}  // namespace lumigra::platform
