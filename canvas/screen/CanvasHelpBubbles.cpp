/*
 * Builds an ordered list of bubble requests and has the first one that is due shown, so a place
 * nearer the front means a higher priority. Panels must name their controls through setSourceView
 * before the list is built, or their bubbles are left out of it. The cursor bubble is asked for on
 * its own, outside the list.
 */
#include "canvas/screen/CanvasHelpBubbles.h"

#include "app/config/Config.h"
#include "app/help/HelpBubble.h"
#include "app/preferences/Preferences.h"
#include "canvas/screen/CanvasViewController.h"
#include "platform/foundation/Log.h"
#include "platform/view/core/PencilWatch.h"
#include "ui/views/BubbleChildPresenter.h"

namespace lumigra {

std::vector<ViewControllerUtils::HelpBubbleRequest> CanvasHelpBubbles::helpBubbleStack() const {
    const auto& chrome = screen_.chrome();
    // Null means either that no panel has named the control or that its view is gone, since the
    // map holds views weakly; both keep the bubble out of the stack.
    auto source = [this](const char* id) -> std::shared_ptr<platform::View> {
        auto it = sources_.find(id);
        return it == sources_.end() ? nullptr : it->second.lock();
    };
    std::vector<ViewControllerUtils::HelpBubbleRequest> stack{
        {"canvas.onboarding", nullptr, BubbleArrowAnyDirection, BubbleArrowAnyPosition},
        {"canvas.save-browse", chrome.browseButton, BubbleArrowUp, BubbleArrowTrailing},
        {"canvas.more-feature", chrome.menuButton, BubbleArrowAnyDirection, BubbleArrowAnyPosition},
        {"canvas.layers", chrome.layersButton, BubbleArrowAnyDirection, BubbleArrowAnyPosition},
    };
    // The colour mixer's buttons, once its panel has named them.
    if (auto color = source("canvas.long-press-edit-color"))
        stack.push_back({"canvas.long-press-edit-color", color, BubbleArrowDown, BubbleArrowAnyPosition});
    if (auto mixer = source("canvas.color-mixer"))
        stack.push_back({"canvas.color-mixer", mixer, BubbleArrowAnyDirection, BubbleArrowAnyPosition});
    return stack;
}

// False stands for a covered canvas as well as for no bubble due; just the second is logged.
bool CanvasHelpBubbles::presentHelpBubbleStack() {
    // Covered, the canvas asks again once it is in sight.
    if (screen_.presentingViewController() || ViewControllerUtils::isUnderPresentedScreen(screen_)) return false;
    if (ViewControllerUtils::presentHelpBubbleStack(screen_, helpBubbleStack())) return true;
    // Said in the log, so that whoever waits there for a greeting knows none is coming.
    platform::logInfo("help bubble none due: canvas");
    return false;
}

void CanvasHelpBubbles::displayCursorHelpBubbleIfNeeded() {
    if (Config::isIPhone() || Config::isMac() || !platform::PencilWatch::shared().isPencilConnected()) return;
    auto cursor = Preference::preferenceWithIdentifier("stylus-enable-cursor");
    // A missing preference counts as the cursor being off, so the bubble is still offered.
    if (cursor && cursor->value().boolValue()) return;
    ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(screen_, "canvas.cursor", screen_.chrome().stylusButton);
}

void CanvasHelpBubbles::setSourceView(const std::string& identifier, const std::shared_ptr<platform::View>& view) {
    // A panel built anew replaces its earlier view under the same identifier.
    sources_[identifier] = view;
}

void CanvasHelpBubbles::canvasWillClose() {
    if (auto presenter = ViewControllerUtils::bubbleChildPresenter(screen_)) {
        // The local variable still holds the presenter once the screen's slot is cleared, so it
        // can be dismissed afterwards. The flag below is reset even when no bubble was up.
        ViewControllerUtils::setBubbleChildPresenter(screen_, nullptr);
        presenter->dismissAnimated(false);
    }
    HelpBubble::resetPreventsDisplay();
}

}  // namespace lumigra
