#pragma once

// Base of interactive controls: enabled, selected and highlighted states, target
// actions per control event, and touch tracking (begin, continue, end, cancel) with
// the touch-up-inside rule the platform uses.

#include "platform/view/core/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumigra::platform {

enum ControlEvents : unsigned {
    ControlEventTouchDown = 1u << 0,
    ControlEventTouchDownRepeat = 1u << 1,
    ControlEventTouchDragInside = 1u << 2,
    ControlEventTouchDragOutside = 1u << 3,
    ControlEventTouchDragEnter = 1u << 4,
    ControlEventTouchDragExit = 1u << 5,
    ControlEventTouchUpInside = 1u << 6,
    ControlEventTouchUpOutside = 1u << 7,
    ControlEventTouchCancel = 1u << 8,
    ControlEventValueChanged = 1u << 12,
    ControlEventPrimaryActionTriggered = 1u << 13,
    ControlEventEditingDidBegin = 1u << 16,
    ControlEventEditingChanged = 1u << 17,
    ControlEventEditingDidEnd = 1u << 18,
    ControlEventEditingDidEndOnExit = 1u << 19,
    ControlEventAllEvents = 0xFFFFFFFFu,
};

enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1,
    ControlStateDisabled = 2,
    ControlStateSelected = 4,
};

class Control : public View {
public:
    using Action = std::function<void(Control&)>;

    // A target object with a named action; skipped once the object is gone.
    void addTarget(const std::shared_ptr<void>& target, std::string action, unsigned events, Action callback);
    // An action without a target object.
    void addAction(Action callback, unsigned events);
    void removeTarget(const void* target, const std::string& action, unsigned events);
    void sendActionsForControlEvents(unsigned events);
    size_t actionCount() const { return actions_.size(); }

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;

    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    virtual bool beginTracking(const Touch& touch, const Event& event);
    virtual bool continueTracking(const Touch& touch, const Event& event);
    virtual void endTracking(const Touch* touch, const Event* event);
    virtual void cancelTracking(const Event* event);

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    // How far outside its bounds a dragged touch still counts as inside.
    static constexpr double touchSlop = 70;

protected:
    virtual void stateDidChange() { setNeedsDisplay(); }

private:
    struct Entry {
        std::weak_ptr<void> target;
        const void* targetId = nullptr;
        std::string action;
        unsigned events = 0;
        Action callback;
    };
    std::vector<Entry> actions_;
    bool enabled_ = true, selected_ = false, highlighted_ = false;
    bool tracking_ = false, touchInside_ = false;
};

}  // namespace lumigra::platform
