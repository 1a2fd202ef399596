/*
 * Turns the stream of pen events into notifications posted on changes only. Two atomic flags latch
 * the first pen and the first hover, and the remembered end filters out repeats.
 */
#include "platform/view/core/PencilWatch.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

namespace lumigra::platform {

PencilWatch& PencilWatch::shared() {
    static PencilWatch watch;
    return watch;
}

void PencilWatch::sawPencil(bool hovering) {
    // A hovering pen is a pen too: either kind of event connects it.
    if (!pencilConnected_.exchange(true)) NotificationCenter::defaultCenter().post(kDidConnectPencilNotification, this);
    // exchange() returns the earlier value, so one event alone gets to post, even if several
    // arrive at once.
    if (hovering && !featuresHover_.exchange(true))
        NotificationCenter::defaultCenter().post(kDidRecognizeHoveringPencilNotification, this);
}

void PencilWatch::sawPencilEnd(bool eraser) {
    if (eraser == eraserEnd_) return;
    // Stored before posting, so an observer that asks isEraserEnd() gets the new end.
    eraserEnd_ = eraser;
    NotificationCenter::defaultCenter().post(kEndDidChangeNotification, this, {{"kIsEraser", Value(eraser)}});
}

void PencilWatch::pencilDidTap() { NotificationCenter::defaultCenter().post(kDidTapNotification, this); }

void PencilWatch::resetForTesting() {
    pencilConnected_ = false;
    featuresHover_ = false;
    eraserEnd_ = false;
    preferredTapAction_ = kPreferredTapActionSwitchEraser;
}

}  // namespace lumigra::platform
