/*
 * Decides which gesture recognizers win the input under a finger or pointer, and what the views
 * still get to see. handleTouches binds new touches to recognizers and feeds these before the
 * views, so a recognizer can claim a touch before its view hears of it. willChangeState rules on a
 * change before it is made, and didChangeState settles what it means for the others. Their common
 * ground is active_, the recognizers now taking part, which stay until retire resets and removes
 * them. Scrolling and native gestures join the same contest; hover stays outside it.
 */
#include "platform/view/input/GestureArbiter.h"

#include "platform/view/core/View.h"
#include "platform/view/core/Window.h"

#include <algorithm>

namespace lumigra::platform {

namespace {
bool contains(const std::vector<std::shared_ptr<GestureRecognizer>>& list, const GestureRecognizer* r) {
    return std::any_of(list.begin(), list.end(), [&](const auto& x) { return x.get() == r; });
}
bool attachedTo(const Touch& touch, const GestureRecognizer* r) {
    return std::any_of(touch.gestureRecognizers.begin(), touch.gestureRecognizers.end(),
                       [&](const auto& w) { return w.lock().get() == r; });
}
}  // namespace

// The innermost view's recognizers come first, then those of its ancestors, and they join active_
// in this order. A null view gives an empty list, which callers rely on when a hit test finds
// nothing.
std::vector<std::shared_ptr<GestureRecognizer>> GestureArbiter::recognizersAt(const std::shared_ptr<View>& view) const {
    std::vector<std::shared_ptr<GestureRecognizer>> out;
    for (auto v = view; v; v = v->superview())
        for (auto& r : v->gestureRecognizers())
            if (r->isEnabled()) out.push_back(r);
    return out;
}

// A wait can be declared in three places: the waiting side's fixed list, its callback, or the
// other side's callback. Each callback receives its owner as the first argument, so the order
// differs between the two calls.
bool GestureArbiter::mustWaitFor(GestureRecognizer& waiting, GestureRecognizer& other) const {
    if (&waiting == &other) return false;
    for (auto& w : waiting.failureRequirements())
        if (w.lock().get() == &other) return true;
    if (waiting.shouldRequireFailureOf && waiting.shouldRequireFailureOf(waiting, other)) return true;
    return other.shouldBeRequiredToFailBy && other.shouldBeRequiredToFailBy(other, waiting);
}

// Consent from one side is enough. With neither callback set the answer is false, so gestures
// exclude each other by default.
bool GestureArbiter::canRunTogether(GestureRecognizer& a, GestureRecognizer& b) const {
    return (a.shouldRecognizeSimultaneously && a.shouldRecognizeSimultaneously(a, b)) ||
           (b.shouldRecognizeSimultaneously && b.shouldRecognizeSimultaneously(b, a));
}

// Returns the state r may really enter. Only the step from Possible to Began or Ended is judged;
// other changes pass as asked. A refusal or a rival that has won makes r fail, while an undecided
// rival only parks the wish in pending_.
GestureState GestureArbiter::willChangeState(GestureRecognizer& r, GestureState from, GestureState to) {
    const bool recognising = from == GestureState::Possible && (to == GestureState::Began || to == GestureState::Ended);
    if (!recognising) return to;
    auto view = r.view();
    if ((r.shouldBegin && !r.shouldBegin(r)) || (view && !view->gestureRecognizerShouldBegin(r)))
        return GestureState::Failed;
    // Another recognizer that already won and cannot run alongside blocks this one.
    for (auto& other : active_) {
        if (other.get() == &r) continue;
        // Ended still counts as a win while touches remain, so a rival cannot start on fingers
        // that already completed a gesture.
        bool won = other->state() == GestureState::Began || other->state() == GestureState::Changed ||
                   (other->state() == GestureState::Ended && other->numberOfTouches() > 0);
        if (won && !canRunTogether(r, *other) && other->canPreventGestureRecognizer(r) &&
            r.canBePreventedByGestureRecognizer(*other))
            return GestureState::Failed;
    }
    for (auto& w : r.failureRequirements()) {
        auto other = w.lock();
        if (!other) continue;
        // Take a single tap that needs a double tap to fail. It asks for Ended while the double
        // tap is still Possible, so Ended is parked and the tap stays Possible until
        // didChangeState applies or drops it. A requirement outside active_ is not taking part and
        // holds nothing up.
        if (other->state() == GestureState::Possible && contains(active_, other.get())) {
            r.pending_ = to;
            return GestureState::Possible;
        }
        // A requirement that has recognised will not fail in this gesture, so waiting for it would
        // be pointless.
        if (other->state() == GestureState::Began || other->state() == GestureState::Changed ||
            other->state() == GestureState::Ended)
            return GestureState::Failed;
    }
    // Catches the waits declared through callbacks, which the fixed list does not contain.
    for (auto& other : active_) {
        if (other.get() == &r || !mustWaitFor(r, *other)) continue;
        if (other->state() == GestureState::Possible) {
            r.pending_ = to;
            return GestureState::Possible;
        }
    }
    return to;
}

void GestureArbiter::didChangeState(GestureRecognizer& r, GestureState from, GestureState to) {
    // Callbacks below can change active_ or let go of r: keep holds r alive, and the loops that
    // change states walk a copy.
    auto keep = r.shared_from_this();
    const bool recognised = from == GestureState::Possible && (to == GestureState::Began || to == GestureState::Ended);
    auto others = active_;
    if (recognised) {
        for (auto& other : others) {
            if (other.get() == &r) continue;
            // Whoever waited for r to fail has lost. This comes before the test for running
            // together, so a declared wait outweighs that permission.
            if (mustWaitFor(*other, r)) {
                other->dropPendingState();
                if (other->state() == GestureState::Possible) other->setState(GestureState::Failed);
                continue;
            }
            const bool live = other->state() == GestureState::Possible || other->state() == GestureState::Began ||
                              other->state() == GestureState::Changed;
            if (!live || canRunTogether(r, *other)) continue;
            // Both sides have a say: if either refuses, the two go on side by side.
            if (!r.canPreventGestureRecognizer(*other) || !other->canBePreventedByGestureRecognizer(r)) continue;
            // The parked wish goes first, so it cannot be applied to a beaten recognizer. One
            // still deciding fails; one already running is cancelled.
            other->dropPendingState();
            other->setState(other->state() == GestureState::Possible ? GestureState::Failed : GestureState::Cancelled);
        }
        if (r.cancelsTouchesInView && !r.touchesCancelledInView) {
            r.touchesCancelledInView = true;
            // Held deliveries of these touches are dropped, delivered ones cancelled.
            for (auto& t : r.touches()) {
                std::erase_if(held_, [&](const Held& h) {
                    return std::find(h.touches.begin(), h.touches.end(), t) != h.touches.end();
                });
                // The mark belongs to the touch, so two recognizers sharing a finger cancel it in
                // the view once. While it stands, handleTouches withholds the touch's later phases
                // from the view.
                if (cancelledForView_[t->identifier]) continue;
                cancelledForView_[t->identifier] = true;
                if (auto v = t->view.lock()) {
                    Event e;
                    e.type = EventType::Touches;
                    e.allTouches = {t};
                    v->touchesCancelled({t}, e);
                }
            }
        }
    }
    // r must already hold its new state here, or it would count below as still deciding. A waiter
    // moves on only when no rival it waits for is Possible: with two requirements, the first
    // failure leaves it parked and the second applies its pending state.
    if (to == GestureState::Failed) {
        for (auto& other : others) {
            if (!other->hasPendingState() || !mustWaitFor(*other, r)) continue;
            bool stillWaiting = false;
            for (auto& candidate : active_)
                if (candidate.get() != other.get() && candidate->state() == GestureState::Possible &&
                    mustWaitFor(*other, *candidate))
                    stillWaiting = true;
            for (auto& w : other->failureRequirements())
                if (auto c = w.lock(); c && c->state() == GestureState::Possible && contains(active_, c.get()))
                    stillWaiting = true;
            if (!stillWaiting) other->applyPendingState();
        }
    }
}

void GestureArbiter::deliverToView(const std::shared_ptr<View>& view, const TouchList& touches, const Event& event,
                                   TouchPhase phase) {
    if (!view || touches.empty()) return;
    switch (phase) {
    case TouchPhase::Began: view->touchesBegan(touches, event); break;
    case TouchPhase::Moved:
    // A resting finger is reported as a move, in line with the grouping in handleTouches.
    case TouchPhase::Stationary: view->touchesMoved(touches, event); break;
    case TouchPhase::Ended: view->touchesEnded(touches, event); break;
    case TouchPhase::Cancelled: view->touchesCancelled(touches, event); break;
    }
}

void GestureArbiter::handleTouches(const Event& event) {
    // Recognizers that finished between events (timers) start afresh.
    resetFinished();
    // New touches attach to the recognizers of their view and its ancestors.
    for (auto& touch : event.allTouches) {
        // Recognizers are bound when the finger lands and stay with the touch wherever it moves.
        if (touch->phase != TouchPhase::Began) continue;
        for (auto& r : recognizersAt(touch->view.lock())) {
            if (!r->acceptsTouch(*touch)) continue;
            touch->gestureRecognizers.push_back(r);
            // weak_from_this gives an empty pointer unless a shared_ptr owns the arbiter.
            r->arbiter = weak_from_this();
            if (!contains(active_, r.get())) active_.push_back(r);
        }
    }
    // Recognizers first, phase by phase.
    auto recognizers = active_;
    // When one finger lands and another lifts in the same event, a recognizer hears of the landing
    // first.
    for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled}) {
        for (auto& r : recognizers) {
            TouchList mine;
            for (auto& t : event.allTouches) {
                bool samePhase = t->phase == phase || (phase == TouchPhase::Moved && t->phase == TouchPhase::Stationary);
                if (samePhase && attachedTo(*t, r.get())) mine.push_back(t);
            }
            if (mine.empty()) continue;
            // A failed or cancelled recognizer gets no new input but still hears of lifted
            // fingers, because resetFinished waits for its touch count to reach zero.
            bool finished = r->state() == GestureState::Failed || r->state() == GestureState::Cancelled;
            if (finished && phase != TouchPhase::Ended && phase != TouchPhase::Cancelled) continue;
            switch (phase) {
            case TouchPhase::Began: r->touchesBegan(mine, event); break;
            case TouchPhase::Moved: r->touchesMoved(mine, event); break;
            case TouchPhase::Ended: r->touchesEnded(mine, event); break;
            default: r->touchesCancelled(mine, event); break;
            }
        }
    }
    // Then the views, unless a recognizer took the touches or holds them back.
    for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled}) {
        // Grouping gives a view one call per phase with all its fingers, and the entry's
        // shared_ptr keeps the view alive meanwhile. The marks are read after the recognizers ran,
        // so a touch claimed in this very event is already withheld.
        std::map<View*, std::pair<std::shared_ptr<View>, TouchList>> byView;
        for (auto& t : event.allTouches) {
            bool samePhase = t->phase == phase || (phase == TouchPhase::Moved && t->phase == TouchPhase::Stationary);
            if (!samePhase || cancelledForView_[t->identifier]) continue;
            auto v = t->view.lock();
            if (!v) continue;
            auto& entry = byView[v.get()];
            entry.first = v;
            entry.second.push_back(t);
        }
        for (auto& [ptr, entry] : byView) {
            bool delayed = false;
            for (auto& t : entry.second)
                for (auto& w : t->gestureRecognizers)
                    if (auto r = w.lock(); r && r->delaysTouchesBegan && r->state() == GestureState::Possible)
                        delayed = true;
            // Once a view has a delivery on hold, later ones queue behind it, or a move could
            // overtake its own beginning. The phase is stored too, since the touch's own phase
            // moves on.
            bool alreadyHeld = std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.view == entry.first; });
            if (delayed || alreadyHeld) held_.push_back(Held{entry.first, entry.second, event, phase});
            else deliverToView(entry.first, entry.second, event, phase);
        }
    }
    // Held touches go out once no delaying recognizer is still deciding.
    if (!held_.empty()) {
        // A touch that has ended holds nothing back. In a quick tap under a delaying recognizer,
        // Began is held and Ended joins it; the touch's phase is now Ended, so deciding stays
        // false and the view gets both in order, even if the recognizer is still Possible.
        bool deciding = false;
        for (auto& h : held_)
            for (auto& t : h.touches)
                for (auto& w : t->gestureRecognizers)
                    if (auto r = w.lock(); r && r->delaysTouchesBegan && r->state() == GestureState::Possible &&
                                           t->phase != TouchPhase::Ended && t->phase != TouchPhase::Cancelled)
                        deciding = true;
        if (!deciding) {
            // Emptied before delivery, so a view callback that leads to changes in held_ does not
            // disturb the list being walked.
            auto held = std::move(held_);
            held_.clear();
            for (auto& h : held) deliverToView(h.view, h.touches, h.event, h.phase);
        }
    }
    // The mark goes with the touch, so a later touch under the same identifier reaches its view.
    for (auto& t : event.allTouches)
        if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Cancelled) cancelledForView_.erase(t->identifier);
    resetFinished();
}

// Waiting for the last finger keeps a failed recognizer from starting again halfway through a
// touch. Followers of a scroll or native gesture are left to followPointerGesture, which retires
// them at its end.
void GestureArbiter::resetFinished() {
    auto list = active_;
    for (auto& r : list)
        if (r->isFinished() && r->numberOfTouches() == 0 && !contains(pointerActive_, r.get()) &&
            !contains(nativeActive_, r.get()))
            retire(*r);
}

// active_ may hold the last reference to r, so the caller must keep a shared_ptr across this call.
void GestureArbiter::retire(GestureRecognizer& r) {
    r.reset();
    std::erase_if(active_, [&](const auto& x) { return x.get() == &r; });
}

// Runs one scroll or native gesture from start to end. The hit test and `wants` are used only at
// the start; later events go to the same recognizers even when the pointer has moved over another
// view. After an end the list is empty, so a step without a new start reaches nobody.
void GestureArbiter::followPointerGesture(const Event& event, bool starting, bool ending,
                                          std::vector<std::shared_ptr<GestureRecognizer>>& following,
                                          const std::function<bool(GestureRecognizer&)>& wants,
                                          const std::function<void(GestureRecognizer&)>& deliver) {
    if (starting) {
        following.clear();
        for (auto& r : recognizersAt(window_.hitTest(event.pointerLocation))) {
            if (!wants(*r)) continue;
            r->arbiter = weak_from_this();
            following.push_back(r);
            if (!contains(active_, r.get())) active_.push_back(r);
        }
    }
    auto recognizers = following;
    for (auto& r : recognizers)
        if (r->state() != GestureState::Failed && r->state() != GestureState::Cancelled) deliver(*r);
    if (ending) {
        // No more input will come, so the undecided fail, which lets recognizers waiting for them
        // go ahead. Retiring follows in a separate pass because it resets the states this depends
        // on.
        for (auto& r : recognizers)
            if (r->state() == GestureState::Possible) r->setState(GestureState::Failed);
        following.clear();
        for (auto& r : recognizers) retire(*r);
    }
}

// Discrete is both start and end, so one event runs the whole course of hit test, delivery and
// retirement. A wheel notch from WindowHost comes as Began and Ended instead, and so asks for
// ScrollTypeContinuous.
void GestureArbiter::handleScroll(const Event& event) {
    const bool starting = event.scrollPhase == ScrollPhase::Began || event.scrollPhase == ScrollPhase::Discrete;
    const bool ending = event.scrollPhase != ScrollPhase::Began && event.scrollPhase != ScrollPhase::Changed;
    const unsigned needed = event.scrollPhase == ScrollPhase::Discrete ? ScrollTypeDiscrete : ScrollTypeContinuous;
    followPointerGesture(
        event, starting, ending, pointerActive_,
        [needed](GestureRecognizer& r) { return r.acceptsScrollEvents() && (r.allowedScrollTypesMask & needed); },
        [&event](GestureRecognizer& r) { r.scrollEvent(event); });
}

// Native gestures keep their own list, so a pinch that starts during a scroll does not clear the
// scroll's followers.
void GestureArbiter::handleNativeGesture(const Event& event) {
    const bool ending = event.scrollPhase == ScrollPhase::Ended || event.scrollPhase == ScrollPhase::Cancelled;
    followPointerGesture(
        event, event.scrollPhase == ScrollPhase::Began, ending, nativeActive_,
        [](GestureRecognizer& r) { return r.acceptsNativeGestures(); },
        [&event](GestureRecognizer& r) { r.nativeGestureEvent(event); });
}

// Compares the recognizers under the pointer with those of the previous event. With hoverInside
// false the view is null and the new list empty, so each one still hovering gets its exit.
void GestureArbiter::handleHover(const Event& event) {
    auto view = event.hoverInside ? window_.hitTest(event.pointerLocation) : nullptr;
    std::vector<std::shared_ptr<GestureRecognizer>> now;
    for (auto& r : recognizersAt(view))
        if (r->acceptsHoverEvents()) now.push_back(r);
    for (auto& w : hovering_) {
        auto r = w.lock();
        if (!r || contains(now, r.get())) continue;
        // The exit is a copy with hoverInside turned off, because the pointer may still be inside
        // the window and only have left this view. It goes out before the reset, while the
        // recognizer still has its hover state.
        Event exit = event;
        exit.hoverInside = false;
        r->hoverEvent(exit);
        r->reset();
    }
    hovering_.clear();
    for (auto& r : now) {
        r->hoverEvent(event);
        hovering_.push_back(r);
    }
}

}  // namespace lumigra::platform
