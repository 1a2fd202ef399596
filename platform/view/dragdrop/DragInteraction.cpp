/*
 * Turns a long press on a view into an in-app drag. addToView installs a recognizer whose callback
 * is liftChanged. On Began that builds and fills a session and hands it to the shared
 * DragDropController; later states move, end or cancel the drag there. No drag state is kept here,
 * so each call asks the controller again which drag is under way.
 */
#include "platform/view/dragdrop/DragInteraction.h"

#include "platform/view/core/View.h"
#include "platform/view/core/Window.h"
#include "platform/view/dragdrop/DragDropController.h"

namespace lumigra::platform {

std::shared_ptr<DragInteraction> DragInteraction::addToView(const std::shared_ptr<View>& view) {
    auto interaction = std::shared_ptr<DragInteraction>(new DragInteraction());
    // View and recognizer are held weakly here: a strong pointer to either would close a cycle
    // with the callback below and keep all three alive.
    interaction->view_ = view;
    // The recognizer (kept by the view) keeps the interaction.
    auto lift = LongPressGestureRecognizer::create(
        [interaction](GestureRecognizer& recognizer) { interaction->liftChanged(recognizer); });
    lift->minimumPressDuration = defaultLiftDelay;
    lift->name = liftRecognizerName;
    interaction->lift_ = lift;
    view->addGestureRecognizer(lift);
    return interaction;
}

void DragInteraction::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (auto lift = liftGestureRecognizer()) lift->setEnabled(enabled);
}

void DragInteraction::liftChanged(GestureRecognizer& recognizer) {
    auto& controller = DragDropController::shared();
    auto self = std::static_pointer_cast<DragInteraction>(shared_from_this());
    // A press that started no drag must not steer or end one lifted from another view, so the
    // later states act only when the source views match.
    const bool mine = controller.activeDragSession() && controller.activeDragSession()->sourceView() == view();
    switch (recognizer.state()) {
        case GestureState::Began: {
            auto v = view();
            auto window = v ? v->window() : nullptr;
            if (!enabled_ || !itemsForBeginningSession || !window || controller.activeDragSession()) return;
            auto session = DragSession::create();
            session->setSourceView(v);
            // The location is set before the items are requested, because the delegate reads it
            // from the session to choose what lies under the finger.
            session->moveTo(window, recognizer.locationInView(nullptr));
            session->addItems(itemsForBeginningSession(*this, *session));
            if (session->items().empty()) return;
            // Asked after the items are in, so the delegate can judge by them; unset, the session
            // keeps its default, which allows moves.
            if (sessionAllowsMoveOperation) session->allowsMoveOperation = sessionAllowsMoveOperation(*this, *session);
            if (sessionIsRestrictedToDraggingApplication)
                session->isRestrictedToDraggingApplication = sessionIsRestrictedToDraggingApplication(*this, *session);
            controller.beginDrag(self, session);
            break;
        }
        case GestureState::Changed:
            if (mine) controller.moveDrag(recognizer.locationInView(nullptr));
            break;
        case GestureState::Ended:
            // The touch has already left the recognizer: the drop happens where the
            // session last was.
            if (mine) controller.endDrag();
            break;
        case GestureState::Cancelled:
        case GestureState::Failed:
            if (mine) controller.cancelDrag();
            break;
        default:
            break;
    }
}

}  // namespace lumigra::platform
