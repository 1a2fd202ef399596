/*
 * Puts the tool settings on the canvas screen in one of several styles and takes them away again.
 * presentToolSettings builds the panel, wires its callbacks to the screen, fills it and hands a
 * presenter to the screen's presenters, keyed by kind and style. When another tool loads, the same
 * panel is emptied and refilled. Dismissal can wait for a delay, and a flag with a generation
 * counter lets a new request call it off. Placement goes to ToolSettingsShortPlacement for the
 * styles it handles and to ToolSettingsPanelPresenter for the rest.
 */
#include "tools/screen/ToolSettingsCanvasPresenter.h"

#include "app/help/HelpBubble.h"
#include "ui/screens/ViewControllerUtils.h"

#include "canvas/screen/CanvasViewController.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/view/core/TraitCollection.h"
#include "tools/screen/ToolSettingsPanelPresenter.h"
#include "tools/screen/ToolSettingsShortPlacement.h"
#include "tools/screen/ToolSettingsViewController.h"
#include "tools/settings/StoredToolSettings.h"

namespace lumigra {

namespace {
// Gives null when the bound tool settings are not a StoredToolSettings; callers then leave the
// screen as it is.
std::shared_ptr<ToolSettings> storedSettings(CanvasViewController& screen) {
    auto bound = std::dynamic_pointer_cast<StoredToolSettings>(screen.tools().toolSettings);
    return bound ? bound->settings() : nullptr;
}

// The result may be a presenter that is still waiting out its dismissal delay, so callers check
// isDismissing as well.
std::shared_ptr<ToolSettingsCanvasPresenter> shownPresenter(CanvasViewController& screen, const std::string& style) {
    return std::dynamic_pointer_cast<ToolSettingsCanvasPresenter>(
        screen.presenters().presenter(CanvasPanelKinds::toolSettings, style));
}

// The bar's sliders show the pop-up while dragged, unless a fuller list is on screen.
void barTrackingChanged(CanvasViewController& screen, bool tracking) {
    if (!tracking) {
        screen.presenters().dismiss(CanvasPanelKinds::toolSettings, "popup", true);
        return;
    }
    if (screen.presenters().isPresenting(CanvasPanelKinds::toolSettings, "panel") ||
        screen.presenters().isPresenting(CanvasPanelKinds::toolSettings, "sliderspopup"))
        return;
    ToolSettingsCanvasPresenter::presentToolSettings(screen, "popup", nullptr);
}
}  // namespace

ViewControllerKind ToolSettingsCanvasPresenter::childViewControllerClass() {
    return ViewControllerKind::of<ToolSettingsViewController>("ToolSettingsViewController");
}

// Returns true when the settings are shown, including when a waiting dismissal was called off, and
// false when they cannot be edited, are not stored ones, the style has no layout or the presenters
// refuse.
bool ToolSettingsCanvasPresenter::presentToolSettings(CanvasViewController& screen, const std::string& style,
                                                      const std::shared_ptr<platform::View>& sourceView) {
    // The presenter is still on screen during its delay, so cancelling the dismissal is enough;
    // building a second one for the same style would be wasted work.
    if (auto shown = shownPresenter(screen, style); shown && shown->isDismissing()) {
        shown->invalidateDismissal();
        return true;
    }
    if (!screen.tools().areToolSettingsEditable()) return false;
    auto settings = storedSettings(screen);
    if (!settings) return false;
    auto panel = ToolSettingsViewController::toolSettingsViewControllerWithStyle(style);
    if (!panel->layout()) return false;  // not a style of the screen
    auto shared = screen.self<CanvasViewController>();
    auto presenter = CanvasChildPresenter::presenter<ToolSettingsCanvasPresenter>(
        shared, panel, {CanvasPanelKinds::toolSettings, style}, sourceView);
    // The callbacks live in the panel, which the screen's presenters keep; a strong pointer to the
    // screen in them could form a cycle in which neither is freed. Each callback therefore locks
    // the weak pointer and does nothing, or gives no colour, once the screen is gone.
    std::weak_ptr<CanvasViewController> weak = shared;
    panel->dismissHandler = [weak, style](ToolSettingsViewController&) {
        if (auto s = weak.lock()) s->presenters().dismiss(CanvasPanelKinds::toolSettings, style, true);
    };
    panel->presentHelpGroup = [weak](const std::string& group) {
        if (auto s = weak.lock(); s && s->feedback().presentHelpGroup) s->feedback().presentHelpGroup(group);
    };
    panel->presentToast = [weak](const std::string& title, const std::string& image) {
        if (auto s = weak.lock(); s && s->feedback().presentToast) s->feedback().presentToast(title, image);
    };
    panel->currentColor = [weak]() -> std::optional<platform::Color> {
        if (auto s = weak.lock()) return s->tools().currentColor();
        return std::nullopt;
    };
    if (style == "bar")
        panel->trackingHandler = [weak](ToolSettingsViewController&, bool tracking) {
            if (auto s = weak.lock()) barTrackingChanged(*s, tracking);
        };
    // populate works on the settings and the view, so both are in place before it runs, and the
    // panel is complete before it is presented.
    panel->setToolSettings(settings);
    panel->loadViewIfNeeded();
    panel->populate();
    if (!screen.presenters().present(presenter, true)) return false;
    // The full settings of some cases come with a word on how their tool behaves.
    if (style == "panel")
        if (auto toolCase = screen.tools().toolCase()) {
            const auto& bubbles = HelpBubble::toolHelpBubbleIdentifiers();
            if (auto it = bubbles.find(toolCase->identifier()); it != bubbles.end())
                ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(screen, it->second, nullptr);
        }
    return true;
}

// A presenter waiting to go counts as hidden here, so toggling during the delay brings the
// settings back through presentToolSettings.
void ToolSettingsCanvasPresenter::toggleToolSettings(CanvasViewController& screen, const std::string& style,
                                                     const std::shared_ptr<platform::View>& sourceView) {
    if (auto shown = shownPresenter(screen, style); shown && !shown->isDismissing()) {
        screen.presenters().dismiss(CanvasPanelKinds::toolSettings, style, true);
        return;
    }
    presentToolSettings(screen, style, sourceView);
}

// Refills the panel in place for the tool now bound. The old bindings go first, since they belong
// to the previous tool's settings. If the new tool has no stored settings, it returns early and
// the old content stays.
void ToolSettingsCanvasPresenter::prepareToolSettings() {
    auto screen = canvasViewController();
    auto panel = std::dynamic_pointer_cast<ToolSettingsViewController>(childViewController());
    if (!screen || !panel) return;
    auto settings = storedSettings(*screen);
    if (!settings) return;
    panel->removeAllSettings();
    panel->setToolSettings(settings);
    panel->populate();
    panel->layoutSettings();
}

// Clearing the flag stops the waiting block, and the new generation keeps that block from acting
// on a dismissal begun later.
void ToolSettingsCanvasPresenter::invalidateDismissal() {
    dismissing_ = false;
    ++dismissalGeneration_;
}

void ToolSettingsCanvasPresenter::dismissAnimated(bool animated) {
    const double delay = dismissalDelay();
    // Without animation (the screen closing) it goes at once, waiting or not.
    if (delay <= 0 || !animated) {
        invalidateDismissal();
        CanvasChildPresenter::dismissAnimated(animated);
        return;
    }
    // A repeated request does not restart the delay; the first one still decides when the panel
    // goes.
    if (dismissing_) return;
    dismissing_ = true;
    // Suppose a dismissal waits with generation 1, is called off (2) and a new one starts (3).
    // When the first block fires, the flag is set again but 1 is not 3, so it returns and the
    // second dismissal gets its full delay.
    const std::uint64_t generation = ++dismissalGeneration_;
    std::weak_ptr<ToolSettingsCanvasPresenter> weak =
        std::static_pointer_cast<ToolSettingsCanvasPresenter>(shared_from_this());
    platform::DispatchQueue::main()->asyncAfter(delay, [weak, generation, animated] {
        auto presenter = weak.lock();
        if (!presenter || !presenter->dismissing_ || presenter->dismissalGeneration_ != generation) return;
        presenter->dismissing_ = false;
        // The base class is named explicitly: a plain call would come back to this override and
        // start the delay again.
        presenter->CanvasChildPresenter::dismissAnimated(animated);
    });
}

// A view outside a window counts as not compact, whatever its traits say.
bool ToolSettingsCanvasPresenter::compact() const {
    auto screen = canvasViewController();
    return screen && screen->view()->window() && isVerticalDisplay(screen->traitCollection());
}

void ToolSettingsCanvasPresenter::addPresentedView() {
    auto& panel = static_cast<ToolSettingsViewController&>(*childViewController());
    auto& parent = *canvasViewController()->view();
    if (ToolSettingsShortPlacement::handles(style()))
        ToolSettingsShortPlacement::place(parent, panel, sourceView.get(), compact(),
                                          canvasViewController()->chrome().dockStackView);
    else
        ToolSettingsPanelPresenter::placePanel(parent, panel);
}

// Visible and hidden attributes are filled by the same helper that placed the view, so the style
// test here must match the one in addPresentedView. Constraints of the trailing-edge styles are
// also handed to the sticky colour bar's set, so this has to run after they are filled.
void ToolSettingsCanvasPresenter::prepareAttributes() {
    auto& parent = *canvasViewController()->view();
    auto& view = *childViewController()->view();
    if (ToolSettingsShortPlacement::handles(style()))
        ToolSettingsShortPlacement::fillAttributes(style(), parent, view, sourceView.get(), compact(), *visibleAttributes,
                                                   *hiddenAttributes);
    else
        ToolSettingsPanelPresenter::fillAttributes(parent, view, *visibleAttributes, *hiddenAttributes);
    // The panel and the bar stand on the trailing edge, where a pinned colour bar goes.
    if (style() == "bar" || !ToolSettingsShortPlacement::handles(style()))
        for (const auto& constraint : visibleAttributes->constraints)
            canvasViewController()->presenters().stickyColorBarConstraints().add(constraint);
}

// The presenter stays up when the tool changes; each load notification refills its panel through
// prepareToolSettings.
void ToolSettingsCanvasPresenter::subscribe() {
    auto screen = canvasViewController();
    if (!screen) return;
    observe(CanvasToolLoader::kToolDidLoadNotification, screen.get(), [this](const platform::Notification&) {
        prepareToolSettings();
    });
}

void ToolSettingsCanvasPresenter::closeForCanvasState(int32_t state) {
    // The bar and its pop-up belong beside the canvas while the user paints.
    if (style() == "bar" || style() == "popup") return;
    CanvasChildPresenter::closeForCanvasState(state);
}

}  // namespace lumigra
