/*
 * Reduces touches, modifier-drags of a mouse and touchpad gestures to one list of contacts, and
 * rewrites the model from their movement. The input handlers update the contacts and then call
 * contactsBegan, contactsMoved or contactsEnded, which do the geometry and drive the recogniser's
 * state. Anchors taken when a second contact lands serve as the baseline for the moves that
 * follow. The projection is only read here, while the model is both input and result.
 */
#include "tools/fill/TextOverlayGestureRecognizer.h"

#include "platform/view/core/View.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumigra {

using platform::AffineTransform;
using platform::Event;
using platform::GestureState;
using platform::Point;
using platform::TouchList;

namespace {

// Keys of the virtual fingers: far above any touch identifier.
constexpr uint64_t kVirtualFirst = ~uint64_t(0) - 1, kVirtualSecond = ~uint64_t(0);

// Zero when a and b lie on one line through the origin; (1, 0) and (0, 1) give 1.
double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }

}  // namespace

std::shared_ptr<TextOverlayGestureRecognizer> TextOverlayGestureRecognizer::create(Action action) {
    auto recognizer = std::make_shared<TextOverlayGestureRecognizer>();
    if (action) recognizer->addTarget(std::move(action));
    recognizer->name = "text-overlay";
    // The text view inside takes no touch once the text moves: its drags would select.
    recognizer->cancelsTouchesInView = true;
    recognizer->delaysTouchesBegan = true;
    recognizer->shouldReceiveTouch = [](platform::GestureRecognizer& r, const platform::Touch&) {
        auto& self = static_cast<TextOverlayGestureRecognizer&>(r);
        // Reads and clears the flag in one step, so a single touch is refused and the one after it
        // is accepted.
        return !std::exchange(self.ignoresNextTouch_, false);
    };
    return recognizer;
}

Point TextOverlayGestureRecognizer::toCanvas(Point overlayPoint) const {
    return projection.inverted().apply(overlayPoint);
}

// The model applies first, then the projection: a model that translates by (50, 20) under a
// projection that doubles gives (100, 40).
Point TextOverlayGestureRecognizer::textCentreInOverlay() const { return model.concat(projection).apply({0, 0}); }

Point TextOverlayGestureRecognizer::overlayLocation(const platform::Touch& touch) const {
    auto overlay = view();
    return touch.locationInView(overlay.get());
}

// The pointer leads into currentContacts_, so it holds only until a contact is added or removed.
TextOverlayGestureRecognizer::Contact* TextOverlayGestureRecognizer::contact(uint64_t key) {
    for (auto& c : currentContacts_)
        if (c.key == key) return &c;
    return nullptr;
}

// Setting the same value again is silent. contactsMoved relies on this, as it sets
// movingWithOneFinger on every one-finger move. The new value is stored before the callback runs,
// so the callback can read it.
void TextOverlayGestureRecognizer::setTextOverlayState(int64_t state) {
    if (state == textOverlayState_) return;
    textOverlayState_ = state;
    if (textOverlayStateDidChange) textOverlayStateDidChange(state);
}

// Changed is set again on every further move, even when it is the state already. A recogniser in
// another state, such as Ended or Failed, is left as it is.
void TextOverlayGestureRecognizer::advanceState() {
    if (state() == GestureState::Possible) setState(GestureState::Began);
    else if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Changed);
}

// ---- the two-point input

void TextOverlayGestureRecognizer::contactsBegan(const std::vector<Contact>& added) {
    for (const auto& c : added) {
        currentContacts_.push_back(c);
        // A third contact joins the list but leaves the anchors alone, and contactsMoved does not
        // touch the model while three are down.
        if (currentContacts_.size() != 2) continue;
        // The anchors: where the two fingers hold the text.
        from0_ = toCanvas(currentContacts_[0].location);
        from1_ = toCanvas(currentContacts_[1].location);
        // The vector from the midpoint of the fingers to the text's origin, in canvas space.
        // Fingers at (0, 0) and (100, 0) with the text at (50, 30) give an offset of (0, 30), a
        // length of 100 and an angle of 0.
        offset_ = Point{model.tx, model.ty} - (from0_ + from1_) * 0.5;
        length_ = (from1_ - from0_).length();
        angle_ = std::atan2(from1_.y - from0_.y, from1_.x - from0_.x);
        // Done last, because the offset, length and angle need canvas positions. From here on the
        // anchors are in the text's own coordinates.
        const AffineTransform toText = model.inverted();
        from0_ = toText.apply(from0_);
        from1_ = toText.apply(from1_);
        // A second finger during a move turns and scales at once.
        if (textOverlayState_ != undecided) setTextOverlayState(turningAndScaling);
    }
    // Two contacts begin the gesture on landing. A single one waits for its first move, so a still
    // tap never begins it.
    if (state() == GestureState::Possible && currentContacts_.size() > 1) setState(GestureState::Began);
}

void TextOverlayGestureRecognizer::contactsMoved() {
    if (currentContacts_.size() == 1) {
        // Also reached when one of two fingers has lifted: the other goes on moving the text. The
        // state is then no longer undecided, so a new second finger turns and scales.
        setTextOverlayState(movingWithOneFinger);
        const Contact& c = currentContacts_.front();
        // Both points are converted before subtracting, so the projection's translation cancels
        // out and its scale is undone: 10 points on an overlay at scale 2 move the text by 5.
        const Point delta = toCanvas(c.location) - toCanvas(c.previous);
        model = model.concat(AffineTransform::translation(delta.x, delta.y));
    } else if (currentContacts_.size() == 2) {
        moveTwoContacts();
    }
    advanceState();
}

void TextOverlayGestureRecognizer::moveTwoContacts() {
    const Contact& c0 = currentContacts_[0];
    const Contact& c1 = currentContacts_[1];
    switch (textOverlayState_) {
    case undecided: {
        // Opposite movements (in the text's own coordinates) turn and scale, parallel
        // ones move.
        const AffineTransform toText = projection.inverted().concat(model.inverted());
        // Measured from the anchors, not from the last event. Displacements of (-5, 0) and (5, 0)
        // give -25 and count as a turn; (5, 0) and (4, 1) give 20 and count as a move. One finger
        // at rest gives 0, which decides nothing.
        const double w = dot(toText.apply(c0.location) - from0_, toText.apply(c1.location) - from1_);
        if (w < 0) recognize(turningAndScaling);
        else if (w > 0) recognize(movingWithTwoFingers);
        // Applies the decision to this same event instead of losing its movement. The state is
        // decided by now, so this goes only one level deep.
        if (textOverlayState_ != undecided) moveTwoContacts();
        break;
    }
    case movingWithTwoFingers: {
        const Point d0 = toCanvas(c0.location) - toCanvas(c0.previous);
        const Point d1 = toCanvas(c1.location) - toCanvas(c1.previous);
        // The mean of both fingers' steps: 10 and 6 to the right move the text by 8.
        const Point half = (d0 + d1) * 0.5;
        model = model.concat(AffineTransform::translation(half.x, half.y));
        break;
    }
    case turningAndScaling: {
        // The determinant of the two anchors, which divides all four coefficients below.
        const double D = cross(from0_, from1_);
        // Anchors on one line through the text's origin fix no turn.
        if (D == 0) break;
        const Point p0 = toCanvas(c0.location), p1 = toCanvas(c1.location);
        // Relative to the landing of the second finger. Anchors at the same point have been turned
        // away by the test on D, so length_ is not zero for that reason.
        const double s = (p1 - p0).length() / length_;
        const double theta = std::atan2(p1.y - p0.y, p1.x - p0.x) - angle_;
        const Point turnedOffset = AffineTransform::rotation(theta).apply(offset_);
        // The offset turns and grows with the fingers. With an offset of (0, 30) and fingers going
        // from (0, 0) and (100, 0) to (0, 0) and (200, 0), s is 2 and the origin goes to (100, 0)
        // + (0, 60) = (100, 60).
        const Point t = (p0 + p1) * 0.5 + turnedOffset * s;
        // The linear part that takes each anchor exactly under its finger.
        AffineTransform next;
        // Solves a * x + c * y + tx = p.x, and the same for b, d and y, at both anchors. In the
        // example above the anchors are (-50, -30) and (50, -30), D is 3000, and the result is a =
        // d = 2, b = c = 0.
        next.a = (from1_.y * (p0.x - t.x) - from0_.y * (p1.x - t.x)) / D;
        next.b = (from1_.y * (p0.y - t.y) - from0_.y * (p1.y - t.y)) / D;
        next.c = (from0_.x * (p1.x - t.x) - from1_.x * (p0.x - t.x)) / D;
        next.d = (from0_.x * (p1.y - t.y) - from1_.x * (p0.y - t.y)) / D;
        next.tx = t.x;
        next.ty = t.y;
        // Built afresh from the anchors on each move, not from the last model, so rounding errors
        // do not add up.
        model = next;
        break;
    }
    default: break;
    }
}

// A different answer starts the count again at one: turn, move, move takes effect on the third. A
// product of zero never gets here, so it neither counts nor breaks a run.
void TextOverlayGestureRecognizer::recognize(int64_t kind) {
    if (kind == recognizedTextOverlayState_) {
        ++recognitionCount_;
    } else {
        recognizedTextOverlayState_ = kind;
        recognitionCount_ = 1;
    }
    if (recognitionCount_ >= neededRecognitionCount) setTextOverlayState(kind);
}

void TextOverlayGestureRecognizer::contactsEnded(const std::vector<uint64_t>& keys) {
    for (uint64_t key : keys) std::erase_if(currentContacts_, [&](const Contact& c) { return c.key == key; });
    // While a contact remains the gesture goes on; only the last one to lift ends it, or fails it
    // if it never began.
    if (!currentContacts_.empty()) return;
    if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Ended);
    else if (state() == GestureState::Possible) setState(GestureState::Failed);
}

// ---- touches: fingers, or a mouse with a modifier as a pair

void TextOverlayGestureRecognizer::touchesBegan(const TouchList& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    std::vector<Contact> added;
    for (const auto& touch : touches) {
        const Point at = overlayLocation(*touch);
        const auto kind = DesktopFingerPair::kindForModifiers(touch->modifierFlags);
        // A pair needs the list to itself. With another contact down, or several touches landing
        // together, the modifier is ignored and the touch counts as a plain finger.
        if (kind && currentContacts_.empty() && added.empty() && touches.size() == 1) {
            pointerPair_ = DesktopFingerPair::forPointer(*kind, at, textCentreInOverlay());
            pointerTouch_ = touch->identifier;
            added.push_back({kVirtualFirst, pointerPair_->first(), pointerPair_->first()});
            added.push_back({kVirtualSecond, pointerPair_->second(), pointerPair_->second()});
            continue;
        }
        added.push_back({touch->identifier, at, at});
    }
    contactsBegan(added);
}

void TextOverlayGestureRecognizer::updatePointerPair(Point pointer) {
    Contact* first = contact(kVirtualFirst);
    Contact* second = contact(kVirtualSecond);
    if (!pointerPair_ || !first || !second) return;
    pointerPair_->followPointer(pointer);
    first->location = pointerPair_->first();
    second->location = pointerPair_->second();
}

void TextOverlayGestureRecognizer::touchesMoved(const TouchList& touches, const Event& event) {
    GestureRecognizer::touchesMoved(touches, event);
    // Fingers at rest come along with every event of the others: only a move counts.
    if (std::none_of(touches.begin(), touches.end(),
                     [](const auto& t) { return t->phase == platform::TouchPhase::Moved; }))
        return;
    // Done for every contact before any location changes, so a finger that rests during this event
    // has a step of zero instead of repeating its last one.
    for (auto& c : currentContacts_) c.previous = c.location;
    for (const auto& touch : touches) {
        if (pointerPair_ && touch->identifier == pointerTouch_) {
            updatePointerPair(overlayLocation(*touch));
        } else if (Contact* c = contact(touch->identifier)) {
            // Since this recogniser last saw it (a finger at rest keeps its place).
            c->location = overlayLocation(*touch);
        }
    }
    contactsMoved();
}

void TextOverlayGestureRecognizer::touchesEnded(const TouchList& touches, const Event& event) {
    untrack(touches);
    (void)event;
    std::vector<uint64_t> keys;
    for (const auto& touch : touches) {
        if (pointerPair_ && touch->identifier == pointerTouch_) {
            // One real touch stands for both virtual contacts, so they leave together.
            keys.insert(keys.end(), {kVirtualFirst, kVirtualSecond});
            pointerPair_.reset();
        } else {
            keys.push_back(touch->identifier);
        }
    }
    contactsEnded(keys);
}

void TextOverlayGestureRecognizer::touchesCancelled(const TouchList& touches, const Event& event) {
    // Nothing is rolled back: the model keeps what the moves so far did to it.
    touchesEnded(touches, event);
}

// ---- a touchpad's pinch, turn and pan

void TextOverlayGestureRecognizer::nativeGestureEvent(const Event& event) {
    auto overlay = view();
    const Point pointer = overlay ? overlay->convertPointFrom(event.pointerLocation, nullptr) : event.pointerLocation;
    switch (event.scrollPhase) {
    case platform::ScrollPhase::Began:
        // Fingers on the screen go first; a pinch never joins them.
        if (!currentContacts_.empty()) return;
        touchpadPair_ = DesktopFingerPair::forPinch(pointer, textCentreInOverlay());
        // Set before the contacts arrive, so that the first moves need no classifying.
        setTextOverlayState(turningAndScaling);
        contactsBegan({{kVirtualFirst, touchpadPair_->first(), touchpadPair_->first()},
                       {kVirtualSecond, touchpadPair_->second(), touchpadPair_->second()}});
        return;
    case platform::ScrollPhase::Changed:
    case platform::ScrollPhase::Discrete: {
        Contact* first = contact(kVirtualFirst);
        Contact* second = contact(kVirtualSecond);
        // Also drops the changes of a pinch that was turned away at its start, since it has no
        // pair.
        if (!touchpadPair_ || !first || !second) return;
        switch (event.gestureKind) {
        case platform::NativeGestureKind::Magnify: touchpadPair_->magnify(event.gestureDelta); break;
        case platform::NativeGestureKind::Rotate: touchpadPair_->rotate(event.gestureDelta); break;
        case platform::NativeGestureKind::Pan: touchpadPair_->pan(event.scrollDelta); break;
        default: return;
        }
        first->previous = first->location;
        second->previous = second->location;
        first->location = touchpadPair_->first();
        second->location = touchpadPair_->second();
        contactsMoved();
        return;
    }
    case platform::ScrollPhase::Ended:
    case platform::ScrollPhase::Cancelled:
        // A pinch turned away at its start must not end the fingers' gesture.
        if (!touchpadPair_) return;
        touchpadPair_.reset();
        contactsEnded({kVirtualFirst, kVirtualSecond});
        return;
    }
}

void TextOverlayGestureRecognizer::reset() {
    GestureRecognizer::reset();
    currentContacts_.clear();
    recognizedTextOverlayState_ = undecided;
    recognitionCount_ = 0;
    pointerPair_.reset();
    touchpadPair_.reset();
    // Comes last, so that the callback finds contacts and pairs already cleared. The model, the
    // projection and a pending refusal of the next touch outlive the reset.
    setTextOverlayState(undecided);
}

}  // namespace lumigra
