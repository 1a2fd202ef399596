/*
 * Builds a row of four equally wide buttons and turns their taps into calls on the canvas screen's
 * text overlay or fill panel. The controller holds no reference of its own to the overlay: each
 * action looks up the screen when tapped and does nothing if there is none.
 */
#include "tools/fill/TextBarViewController.h"

#include "canvas/screen/CanvasViewController.h"
#include "platform/view/controls/SystemSymbols.h"
#include "platform/view/layout/StackView.h"
#include "tools/fill/FillPanels.h"
#include "tools/fill/TextOverlayViewController.h"
#include "tools/fill/TextOverlays.h"
#include "ui/views/CanvasEdgeBar.h"
#include "ui/foundation/Localization.h"

#include <algorithm>

namespace lumigra {

using namespace platform;

std::shared_ptr<TextBarViewController> TextBarViewController::textBarViewController() {
    auto bar = ViewController::make<TextBarViewController>();
    // The width is a minimum, which loadView raises when the titles need more room.
    bar->preferredContentSize = {420, 52};
    return bar;
}

void TextBarViewController::loadView() {
    auto root = makeCanvasBarBackground(CanvasBarEdge::bottom);
    // The controller owns the buttons and they own their handlers, so a strong pointer in a
    // handler would keep the controller alive for ever.
    std::weak_ptr<TextBarViewController> weak = self<TextBarViewController>();
    auto row = StackView::create(LayoutAxis::Horizontal);
    row->setDistribution(StackDistribution::FillEqually);
    row->setAlignment(StackAlignment::Center);
    row->setSpacing(4);
    row->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Keeps the buttons in row order for the width calculation; buttons_ sorts by identifier and
    // would put "cancel" first.
    std::vector<std::shared_ptr<Button>> ordered;
    struct Entry {
        const char* id;
        const char* title;
        const char* symbol;
        void (TextBarViewController::*action)();
    };
    for (const Entry& e : {Entry{"font", "Font", "", &TextBarViewController::changeFont},
                           Entry{"select", "Select", "", &TextBarViewController::selectText},
                           Entry{"cancel", "Cancel", "xmark", &TextBarViewController::cancel},
                           Entry{"validate", "Validate", "checkmark", &TextBarViewController::validate}}) {
        auto button = makeCanvasBarButton(localizedValue(e.title), e.symbol);
        // Copied out so that the handler does not refer to e, whose list is gone once the loop
        // ends.
        auto action = e.action;
        button->addAction(
            [weak, action](Control&) {
                if (auto bar = weak.lock()) (bar.get()->*action)();
            },
            ControlEventTouchUpInside);
        buttons_[e.id] = button;
        row->addArrangedSubview(button);
        ordered.push_back(button);
    }
    pinCanvasBarRow(*root, row);
    // Wide enough that every title shows whole.
    preferredContentSize.width = std::max(preferredContentSize.width, canvasBarFittingWidth(ordered, row->spacing()));
    setView(root);
}

// Returns null for an unknown identifier, and for every identifier until loadView has filled the
// map.
std::shared_ptr<Button> TextBarViewController::button(const std::string& identifier) const {
    auto it = buttons_.find(identifier);
    return it == buttons_.end() ? nullptr : it->second;
}

void TextBarViewController::changeFont() {
    if (auto screen = canvasViewController()) presentFillPanel(screen, nullptr, "text");
}

void TextBarViewController::selectText() {
    if (auto screen = canvasViewController())
        if (auto overlay = presentedTextOverlay(*screen)) overlay->selectText();
}

void TextBarViewController::validate() {
    // The flag is all that tells validating from cancelling; dismissTextOverlay does the rest.
    if (auto screen = canvasViewController()) dismissTextOverlay(*screen, true);
}

void TextBarViewController::cancel() {
    if (auto screen = canvasViewController()) dismissTextOverlay(*screen, false);
}

}  // namespace lumigra
