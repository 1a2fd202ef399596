#include "platform/view/core/PencilWatch.h"

#include "platform/foundation/NotificationCenter.h"

namespace lumigra::platform {

PencilWatch& PencilWatch::shared() {
    static PencilWatch watch;
    return watch;
}

void PencilWatch::sawPencil(bool hovering) {
    // A hovering pen is a pen too: either kind of event connects it.
    if (!pencilConnected_.exchange(true)) NotificationCenter::defaultCenter().post(kDidConnectPencilNotification, this);
    if (hovering && !featuresHover_.exchange(true))
        NotificationCenter::defaultCenter().post(kDidRecognizeHoveringPencilNotification, this);
}

void PencilWatch::resetForTesting() {
    pencilConnected_ = false;
    featuresHover_ = false;
}

}  // namespace lumigra::platform
