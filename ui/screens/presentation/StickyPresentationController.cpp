/*
 * Works out where a presented screen and its dimming go relative to a source view, in the
 * container's coordinates. Changing the source reloads the presentation, and a case that cannot be
 * placed is left to the base class's rectangles.
 */
#include "ui/screens/presentation/StickyPresentationController.h"

#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/View.h"

namespace lumigra {

using namespace platform;

void StickyPresentationController::setSourceView(const std::shared_ptr<View>& view) {
    sourceView_ = view;
    reloadPresentation();
}

void StickyPresentationController::getDimmingRect(Rect* dimming, Rect* presented) const {
    auto source = sourceView();
    auto container = containerView();
    if (!source || !container) {
        CenteredPresentationController::getDimmingRect(dimming, presented);
        return;
    }
    const Rect d = source->convertRectTo(source->bounds(), container.get());
    const Size want = presentedViewController() ? presentedViewController()->preferredContentSize : Size();
    const double w = want.width, h = want.height;
    // A size equal to the source still fits, but without spacing on that axis: 300 wide in a 300
    // wide source gives sx 0.
    if (w > d.width() || h > d.height()) {
        CenteredPresentationController::getDimmingRect(dimming, presented);
        return;
    }
    // Spacing only where there is room for it.
    const double sx = w < d.width() ? spacing : 0;
    const double sy = h < d.height() ? spacing : 0;
    // Starts centred on both axes; the switch then moves one of them, so an unknown side stays
    // centred.
    Rect p(d.midX() - w / 2, d.midY() - h / 2, w, h);
    switch (side) {
        case Leading: p.origin.x = d.minX() + sx; break;
        case Trailing: p.origin.x = d.maxX() - sx - w; break;
        case Top: p.origin.y = d.minY() + sy; break;
        case Bottom: p.origin.y = d.maxY() - sy - h; break;
        default: break;
    }
    if (dimming) *dimming = d;
    if (presented) *presented = p;
}

}  // namespace lumigra
