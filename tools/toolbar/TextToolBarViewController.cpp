/*
 * Shows the validate and cancel buttons just while a text overlay is up, asking the screen again
 * whenever a child is presented or dismissed. Both actions reach the overlay through the screen,
 * not through the pointer remembered here.
 */
#include "tools/toolbar/TextToolBarViewController.h"

#include "canvas/screen/CanvasViewController.h"
#include "tools/fill/TextOverlayViewController.h"
#include "tools/fill/TextOverlays.h"

namespace lumigra {

void TextToolBarViewController::updateButtons() {
    auto screen = canvasViewController();
    // Without a screen the set is empty too. The tool button has no bit of its own, so it stays.
    setOptions(screen && isPresentingTextOverlay(*screen) ? kValidateOption | kCancelOption : 0);
}

void TextToolBarViewController::childViewControllerWasPresented(const std::shared_ptr<platform::ViewController>& child) {
    CompactToolBarViewController::childViewControllerWasPresented(child);
    const unsigned before = options();
    updateButtons();
    // Another child arriving while the overlay is up leaves the bits as they were, so the
    // remembered overlay is not replaced.
    if (options() != before)
        if (auto overlay = std::dynamic_pointer_cast<TextOverlayViewController>(child)) textOverlay_ = overlay;
}

void TextToolBarViewController::childViewControllerWasDismissed(const std::shared_ptr<platform::ViewController>& child) {
    CompactToolBarViewController::childViewControllerWasDismissed(child);
    const unsigned before = options();
    updateButtons();
    if (options() != before) textOverlay_.reset();
}

void TextToolBarViewController::validate() {
    if (auto screen = canvasViewController()) dismissTextOverlay(*screen, true);
}

void TextToolBarViewController::cancel() {
    auto screen = canvasViewController();
    if (!screen) return;
    // Emptied first, so nothing of it is put down on the way out.
    if (auto overlay = presentedTextOverlay(*screen)) overlay->empty();
    dismissTextOverlay(*screen, false);
}

}  // namespace lumigra
