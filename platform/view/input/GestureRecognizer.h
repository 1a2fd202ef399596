#pragma once

// Base of all gesture recognizers: a state machine fed with the touches (or scroll and
// hover events) that land on its view or the view's subviews. Targets are told of each
// state change that matters (began, changed, ended, cancelled). A recognizer can wait
// for others to fail, and recognizers that may not work together prevent each other:
// the first to recognise fails the rest, unless the delegate lets them run at once.

#include "platform/view/core/Object.h"
#include "platform/view/input/Touch.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumigra::platform {

class View;
class GestureArbiter;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };
inline constexpr GestureState GestureRecognized = GestureState::Ended;

enum ScrollTypeMask : unsigned { ScrollTypeDiscrete = 1, ScrollTypeContinuous = 2, ScrollTypeAll = 3 };

class GestureRecognizer : public Object {
public:
    using Action = std::function<void(GestureRecognizer&)>;
    struct Target {
        std::weak_ptr<void> object;  // empty for anonymous targets
        const void* objectId = nullptr;
        std::string action;
        Action callback;
    };

    GestureRecognizer();
    ~GestureRecognizer() override;

    // Anonymous target: a callback only.
    void addTarget(Action callback);
    // A target object with a named action; the action is not sent once the object is gone.
    void addTarget(const std::shared_ptr<void>& object, std::string action, Action callback);
    // Removes the object's targets for `action`, or for every action when it is empty.
    void removeTarget(const void* object, const std::string& action = {});
    const std::vector<Target>& targets() const { return targets_; }

    GestureState state() const { return state_; }
    // Recognizers move themselves through their states; screens may cancel them.
    virtual void setState(GestureState state);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView = true;
    bool delaysTouchesBegan = false;
    bool delaysTouchesEnded = true;
    std::vector<TouchType> allowedTouchTypes{TouchType::Direct, TouchType::Indirect, TouchType::Pencil,
                                             TouchType::IndirectPointer};
    unsigned allowedScrollTypesMask = 0;
    std::string name;

    // Delegate questions (unset: the default answer).
    std::function<bool(GestureRecognizer&)> shouldBegin;
    std::function<bool(GestureRecognizer&, const Touch&)> shouldReceiveTouch;
    std::function<bool(GestureRecognizer&, GestureRecognizer& other)> shouldRecognizeSimultaneously;
    std::function<bool(GestureRecognizer&, GestureRecognizer& other)> shouldRequireFailureOf;
    std::function<bool(GestureRecognizer&, GestureRecognizer& other)> shouldBeRequiredToFailBy;

    // This recognizer waits until `other` has failed; it fails if `other` recognises.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);
    virtual bool canPreventGestureRecognizer(const GestureRecognizer& other) const { (void)other; return true; }
    virtual bool canBePreventedByGestureRecognizer(const GestureRecognizer& other) const { (void)other; return true; }

    std::shared_ptr<View> view() const { return view_.lock(); }
    void setView(const std::shared_ptr<View>& view) { view_ = view; }
    // Centroid of the tracked touches (or the pointer for scroll and hover).
    Point locationInView(const View* view) const;
    size_t numberOfTouches() const { return touches_.size(); }
    const TouchList& touches() const { return touches_; }

    // Event hooks for subclasses.
    virtual void touchesBegan(const TouchList& touches, const Event& event);
    virtual void touchesMoved(const TouchList& touches, const Event& event);
    virtual void touchesEnded(const TouchList& touches, const Event& event);
    virtual void touchesCancelled(const TouchList& touches, const Event& event);
    virtual void scrollEvent(const Event& event) { (void)event; }
    virtual void hoverEvent(const Event& event) { (void)event; }
    virtual bool acceptsScrollEvents() const { return allowedScrollTypesMask != 0; }
    virtual bool acceptsHoverEvents() const { return false; }
    // Touchpad pinches and rotations the window system recognised itself.
    virtual void nativeGestureEvent(const Event& event) { (void)event; }
    virtual bool acceptsNativeGestures() const { return false; }
    // Back to Possible, forgetting the touches (after a sequence ended).
    virtual void reset();

    bool acceptsTouch(const Touch& touch);
    bool isFinished() const {
        return state_ == GestureState::Ended || state_ == GestureState::Cancelled || state_ == GestureState::Failed;
    }

    // Internal: the window's arbiter and the failure requirements. A recognizer may
    // outlive its window (a screen keeps its views after the window closed), so the
    // arbiter is held weakly: once the window has gone, state changes settle alone.
    std::weak_ptr<GestureArbiter> arbiter;
    const std::vector<std::weak_ptr<GestureRecognizer>>& failureRequirements() const { return requiredToFail_; }
    bool hasPendingState() const { return pending_ != GestureState::Possible; }
    void applyPendingState();
    void dropPendingState() { pending_ = GestureState::Possible; }
    bool touchesCancelledInView = false;
    friend class GestureArbiter;

protected:
    void sendActions();
    void track(const TouchList& touches);
    void untrack(const TouchList& touches);
    Point pointerLocation_;  // window coordinates, for scroll and hover
    bool usingPointer_ = false;

private:
    std::vector<Target> targets_;
    GestureState state_ = GestureState::Possible;
    GestureState pending_ = GestureState::Possible;
    bool enabled_ = true;
    std::weak_ptr<View> view_;
    TouchList touches_;
    std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
};

}  // namespace lumigra::platform
