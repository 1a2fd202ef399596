/*
 * Recognises a one-finger drag that starts with a copy key held. A press goes from Possible to
 * Failed at once, or waits in Possible until it has moved far enough, then runs through Began and
 * Changed to Ended. Each handler calls the base class first and then reads the state and the
 * touches it tracks.
 */
#include "library/screens/files/CopyDragGestureRecognizer.h"

#include "platform/view/input/KeyInput.h"

namespace lumigra::library {

using platform::GestureState;

std::shared_ptr<CopyDragGestureRecognizer> CopyDragGestureRecognizer::create(Action action) {
    auto recognizer = std::make_shared<CopyDragGestureRecognizer>();
    if (action) recognizer->addTarget(std::move(action));
    recognizer->name = "tile-copy";
    return recognizer;
}

bool CopyDragGestureRecognizer::isCopyModifier(unsigned flags) {
    // Ctrl arrives as Command.
    return (flags & (platform::KeyModifierCommand | platform::KeyModifierControl | platform::KeyModifierAlternate)) != 0;
}

void CopyDragGestureRecognizer::touchesBegan(const platform::TouchList& touches, const platform::Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    // A finger that joins after the drag has begun returns here, so it cannot fail a drag already
    // under way. While still Possible, a second finger does fail it below.
    if (state() != GestureState::Possible) return;
    if (numberOfTouches() != 1 || !isCopyModifier(this->touches().front()->modifierFlags)) {
        setState(GestureState::Failed);
        return;
    }
    start_ = this->touches().front()->windowLocation;
}

void CopyDragGestureRecognizer::touchesMoved(const platform::TouchList& touches, const platform::Event& event) {
    GestureRecognizer::touchesMoved(touches, event);
    if (numberOfTouches() != 1) return;
    if (state() == GestureState::Possible) {
        // This is the straight distance from the start, not the path travelled: a move of (3, 4)
        // measures 5 and waits, (4, 5) measures about 6.4 and begins. Once begun, coming back
        // nearer does not undo it.
        if ((this->touches().front()->windowLocation - start_).length() >= kMinimumDistance)
            setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void CopyDragGestureRecognizer::touchesEnded(const platform::TouchList& touches, const platform::Event& event) {
    GestureRecognizer::touchesEnded(touches, event);
    // A press that never moved far enough is still Possible and is not reported as Ended here.
    if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Ended);
}

}  // namespace lumigra::library
