/*
 * Builds the sticker bar's row of buttons and passes their taps to the canvas screen's stickers
 * object. A factory sets the preferred size and the pattern flag first, then loadView creates the
 * buttons and widens the size if the titles need it. Each tap looks the screen up again and does
 * nothing when there is none. The pattern button depends on a handler shared by the whole process,
 * to be installed before the bar is made.
 */
#include "canvas/stickers/StickerBarViewController.h"

#include "canvas/screen/CanvasViewController.h"
#include "canvas/stickers/StickerBarPatternAction.h"
#include "platform/view/controls/Label.h"
#include "platform/view/controls/SystemSymbols.h"
#include "platform/view/layout/StackView.h"
#include "ui/views/CanvasEdgeBar.h"
#include "ui/foundation/Localization.h"

#include <algorithm>

namespace lumigra {

using namespace platform;

std::shared_ptr<StickerBarViewController> StickerBarViewController::stickerBarViewController() {
    auto bar = ViewController::make<StickerBarViewController>();
    bar->preferredContentSize = {380, 52};
    return bar;
}

// The flag has to be set before the view loads, since loadView reads it to decide on the fourth
// button. With no handler installed the bar starts from the plain width of 380 and has three
// buttons.
std::shared_ptr<StickerBarViewController> StickerBarViewController::stickerAndPatternBarViewController() {
    auto bar = stickerBarViewController();
    bar->allowsPatternCreation_ = true;
    if (stickerBarMakePatternHandler()) bar->preferredContentSize.width = 520;
    return bar;
}

void StickerBarViewController::loadView() {
    auto root = makeCanvasBarBackground(CanvasBarEdge::bottom);

    // The bar owns its buttons, so a strong capture in their actions would keep the bar alive in a
    // cycle.
    std::weak_ptr<StickerBarViewController> weak = self<StickerBarViewController>();
    auto act = [weak](void (StickerBarViewController::*action)()) {
        return [weak, action](Control&) {
            if (auto bar = weak.lock()) (bar.get()->*action)();
        };
    };
    fitButton_ = makeCanvasBarButton(localizedValue("Fit"), "");
    cancelButton_ = makeCanvasBarButton(localizedValue("Cancel"), "xmark");
    validateButton_ = makeCanvasBarButton(localizedValue("Validate"), "checkmark");
    fitButton_->addAction(act(&StickerBarViewController::fit), ControlEventTouchUpInside);
    cancelButton_->addAction(act(&StickerBarViewController::cancel), ControlEventTouchUpInside);
    validateButton_->addAction(act(&StickerBarViewController::validate), ControlEventTouchUpInside);

    auto row = StackView::create(LayoutAxis::Horizontal);
    row->setDistribution(StackDistribution::FillEqually);
    row->setAlignment(StackAlignment::Center);
    row->setSpacing(4);
    row->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The list also goes to canvasBarFittingWidth, so a button added to the row belongs here too.
    std::vector<std::shared_ptr<Button>> buttons{fitButton_, cancelButton_, validateButton_};
    for (const auto& button : buttons) row->addArrangedSubview(button);
    if (allowsPatternCreation_ && stickerBarMakePatternHandler()) {
        auto patternButton = makeCanvasBarButton(localizedValue("Make pattern"), "");
        buttons.push_back(patternButton);
        patternButton->addAction(
            [weak](Control&) {
                auto bar = weak.lock();
                auto screen = bar ? bar->canvasViewController() : nullptr;
                // Checked again at the tap, as the handler can be emptied after the button was
                // made.
                if (screen && stickerBarMakePatternHandler()) stickerBarMakePatternHandler()(*screen);
            },
            ControlEventTouchUpInside);
        row->addArrangedSubview(patternButton);
    }
    pinCanvasBarRow(*root, row);
    // Wide enough that every title shows whole (the presenter narrows it to a small canvas).
    preferredContentSize.width = std::max(preferredContentSize.width, canvasBarFittingWidth(buttons, row->spacing()));
    setView(root);
}

void StickerBarViewController::fit() {
    if (auto screen = canvasViewController()) screen->stickers().fitSticker();
}

void StickerBarViewController::cancel() {
    if (auto screen = canvasViewController()) screen->stickers().cancelSticker();
}

// Returned by reference so that the installer can assign it; it starts out empty, which leaves the
// pattern button out.
std::function<void(CanvasViewController&)>& stickerBarMakePatternHandler() {
    static std::function<void(CanvasViewController&)> handler;
    return handler;
}

void StickerBarViewController::validate() {
    if (auto screen = canvasViewController()) screen->stickers().validateSticker();
}

}  // namespace lumigra
