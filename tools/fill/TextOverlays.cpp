/*
 * Opens, finds, restyles and closes the text overlay together with its bar. No state is kept here:
 * the screen's presenters are asked by panel kind each time. A tool change ends either in a reload
 * of the open overlay or in a committing dismissal.
 */
#include "tools/fill/TextOverlays.h"

#include "canvas/screen/CanvasViewController.h"
#include "tools/fill/TextBarPresenter.h"
#include "tools/fill/TextBarViewController.h"
#include "tools/fill/TextOverlayPresenter.h"
#include "tools/fill/TextOverlayViewController.h"
#include "tools/patterns/Text.h"
#include "platform/view/core/TraitCollection.h"

namespace lumigra {

bool isPresentingTextOverlay(const CanvasViewController& screen) {
    return screen.presenters().isPresenting(CanvasPanelKinds::textOverlay);
}

// Null when nothing is presented under that kind, and also when the presented child is another
// type of controller.
std::shared_ptr<TextOverlayViewController> presentedTextOverlay(const CanvasViewController& screen) {
    auto presenter = screen.presenters().presenter(CanvasPanelKinds::textOverlay);
    return presenter ? std::dynamic_pointer_cast<TextOverlayViewController>(presenter->childViewController()) : nullptr;
}

void presentTextOverlay(const std::shared_ptr<CanvasViewController>& screen, const std::shared_ptr<Text>& text) {
    if (!screen || !text) return;
    auto overlay = TextOverlayViewController::textOverlayViewControllerWithText(text);
    screen->presenters().present(
        CanvasChildPresenter::presenter<TextOverlayPresenter>(screen, overlay, {CanvasPanelKinds::textOverlay}), true);
    // A narrow window's compact bar carries the text's close and empty buttons itself; the
    // text bar would stand over it.
    if (screen->view()->window() && isVerticalDisplay(screen->traitCollection())) return;
    // Reached for a wide display, and also while the view has no window, since the narrow test
    // counts only with one.
    auto bar = TextBarViewController::textBarViewController();
    screen->presenters().present(CanvasChildPresenter::presenter<TextBarPresenter>(screen, bar, {CanvasPanelKinds::textBar}),
                                 true);
}

void dismissTextOverlay(CanvasViewController& screen, bool commit) {
    // Stamping comes before the dismissals because the text and its placement are read from the
    // overlay's view. The result is ignored: a blank text, or one outside the layer, closes
    // without drawing.
    if (auto overlay = presentedTextOverlay(screen); overlay && commit) overlay->renderOnCanvas();
    screen.presenters().dismiss(CanvasPanelKinds::textOverlay, {}, true);
    screen.presenters().dismiss(CanvasPanelKinds::textBar, {}, true);
}

void textToolDidChange(CanvasViewController& screen) {
    if (!isPresentingTextOverlay(screen)) return;
    if (std::dynamic_pointer_cast<Text>(screen.tools().tool())) {
        if (auto overlay = presentedTextOverlay(screen)) overlay->reload();
        return;
    }
    dismissTextOverlay(screen, true);
}

}  // namespace lumigra
