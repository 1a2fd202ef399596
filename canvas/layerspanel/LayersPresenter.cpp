/*
 * Supplies the layers panel as the child controller and ties its observation to the presenter's
 * own: subscribing starts it, unsubscribing stops it before the base class does its part. A child
 * of another type is skipped.
 */
#include "canvas/layerspanel/LayersPresenter.h"

#include "canvas/layerspanel/LayersViewController.h"
#include "canvas/screen/CanvasViewController.h"

namespace lumigra {

ViewControllerKind LayersPresenter::childViewControllerClass() {
    return ViewControllerKind::of<LayersViewController>("LayersViewController");
}

void LayersPresenter::subscribe() {
    if (auto panel = std::dynamic_pointer_cast<LayersViewController>(childViewController())) panel->startObserving();
}

void LayersPresenter::unsubscribe() {
    if (auto panel = std::dynamic_pointer_cast<LayersViewController>(childViewController())) panel->stopObserving();
    CanvasChildPresenter::unsubscribe();
}

}  // namespace lumigra
