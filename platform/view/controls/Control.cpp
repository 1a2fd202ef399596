/*
 * Turns a touch sequence into highlight changes, tracking calls and control events, and delivers
 * those events to registered callbacks. Touch down starts tracking, moves update whether the
 * finger is inside, and an end or cancel stops tracking before the closing event is sent. Each
 * flag setter reports only real changes through stateDidChange, where subclasses refresh their
 * looks.
 */
#include "platform/view/controls/Control.h"

#include "platform/view/input/Touch.h"

namespace lumigra::platform {

void Control::addTarget(const std::shared_ptr<void>& target, std::string action, unsigned events, Action callback) {
    // The target is held weakly, and its raw address is kept only for comparing, so registering
    // doesn't extend the target's life.
    actions_.push_back(Entry{target, target.get(), std::move(action), events, std::move(callback)});
}

void Control::addAction(Action callback, unsigned events) {
    actions_.push_back(Entry{{}, nullptr, {}, events, std::move(callback)});
}

void Control::removeTarget(const void* target, const std::string& action, unsigned events) {
    std::erase_if(actions_, [&](const Entry& e) {
        // A null target or an empty action matches anything. One shared event bit is enough to
        // drop the whole entry, including its other events.
        return (!target || e.targetId == target) && (action.empty() || e.action == action) && (e.events & events);
    });
}

void Control::sendActionsForControlEvents(unsigned events) {
    // A callback may release the last outside reference to this control.
    auto keep = shared_from_this();
    // Iterating over a copy lets callbacks add or remove entries; one removed during the send
    // still gets this event. An entry matching several bits is called once.
    auto list = actions_;
    for (auto& e : list) {
        if (!(e.events & events)) continue;
        // Checked just before each call, so a target destroyed by an earlier callback is skipped.
        // Entries without a target have no such check and last until removed.
        if (e.targetId && e.target.expired()) continue;
        if (e.callback) e.callback(*this);
    }
}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    setUserInteractionEnabled(enabled);
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

unsigned Control::state() const {
    unsigned s = ControlStateNormal;
    if (highlighted_) s |= ControlStateHighlighted;
    if (!enabled_) s |= ControlStateDisabled;
    if (selected_) s |= ControlStateSelected;
    return s;
}

bool Control::beginTracking(const Touch&, const Event&) { return true; }
bool Control::continueTracking(const Touch&, const Event&) { return true; }
void Control::endTracking(const Touch*, const Event*) {}
void Control::cancelTracking(const Event*) {}

void Control::touchesBegan(const TouchSet& touches, const Event& event) {
    if (touches.empty() || !enabled_) return;
    auto keep = shared_from_this();
    touchInside_ = true;
    setHighlighted(true);
    // Returning false stops the later tracking calls, but highlighting and control events carry
    // on.
    tracking_ = beginTracking(*touches.front(), event);
    sendActionsForControlEvents(touches.front()->tapCount > 1 ? ControlEventTouchDown | ControlEventTouchDownRepeat
                                                              : ControlEventTouchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
    if (touches.empty() || !enabled_) return;
    auto keep = shared_from_this();
    Point p = touches.front()->locationInView(this);
    // The negative inset widens the bounds, so a finger slightly past the edge still counts as
    // inside.
    bool inside = bounds().insetBy(-touchSlop, -touchSlop).contains(p);
    bool wasInside = touchInside_;
    touchInside_ = inside;
    setHighlighted(inside);
    if (tracking_) tracking_ = continueTracking(*touches.front(), event);
    unsigned events = inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    // Crossing the edge adds enter or exit to the drag event in the same send, so a callback
    // registered for both runs once.
    if (inside != wasInside) events |= inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
    if (touches.empty()) return;
    auto keep = shared_from_this();
    Point p = touches.front()->locationInView(this);
    touchInside_ = bounds().insetBy(-touchSlop, -touchSlop).contains(p);
    if (tracking_) endTracking(touches.front().get(), &event);
    tracking_ = false;
    setHighlighted(false);
    // Tracking and highlight are already cleared here, so a control disabled in mid-touch doesn't
    // stay highlighted; it just sends no touch-up event.
    if (!enabled_) return;
    if (touchInside_) sendActionsForControlEvents(ControlEventTouchUpInside | ControlEventPrimaryActionTriggered);
    else sendActionsForControlEvents(ControlEventTouchUpOutside);
}

void Control::touchesCancelled(const TouchSet&, const Event& event) {
    auto keep = shared_from_this();
    if (tracking_) cancelTracking(&event);
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    // Unlike a touch end, a cancel is reported even when the control is disabled.
    sendActionsForControlEvents(ControlEventTouchCancel);
}

}  // namespace lumigra::platform
