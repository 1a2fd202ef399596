/*
 * Connects the ruler controllers to one canvas screen. Each screen gets one CanvasRulerPanels,
 * owned by an Attachment in the screen's panelModules and found again through a static map of weak
 * pointers. The present methods build a controller, give the bars and cards a weak link back to
 * the panels, and hand a presenter to the screen's registry under a kind that the dismiss and
 * isPresenting methods use again. The panels hold the screen weakly, so the methods check that it
 * still exists before using it.
 */
#include "rulers/canvas/CanvasRulerPanels.h"

#include "platform/view/input/KeyInput.h"
#include "rulers/bar/RulerBarViewController.h"
#include "rulers/bar/RulerGuideViewController.h"
#include "rulers/canvas/RulerPanelPresenters.h"
#include "rulers/model/RulerIdentifiers.h"
#include "rulers/options/RulerOptionsViewController.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/views/SmallExtensions.h"

#include <map>
#include <mutex>

namespace lumigra {

namespace K = CanvasPanelKinds;

namespace {

// Main thread only: the screens' panels, for the callers that know only the screen.
std::map<const CanvasViewController*, std::weak_ptr<CanvasRulerPanels>>& attached() {
    // Keyed by the screen's address. The entries do not keep the panels alive; the Attachment
    // does.
    static std::map<const CanvasViewController*, std::weak_ptr<CanvasRulerPanels>> panels;
    return panels;
}

// Keeps the panels for the screen's life and forgets them with it.
struct Attachment {
    const CanvasViewController* screen;
    std::shared_ptr<CanvasRulerPanels> panels;
    // Removing the entry matters because a later screen may be created at the same address and
    // must not find the old one.
    ~Attachment() { attached().erase(screen); }
};

// Null when nothing of that kind is shown, and also when the shown controller is of another type.
template <class Controller>
std::shared_ptr<Controller> shownChild(const CanvasViewController& screen, const std::string& kind) {
    auto presenter = screen.presenters().presenter(kind);
    return presenter ? std::dynamic_pointer_cast<Controller>(presenter->childViewController()) : nullptr;
}

}  // namespace

void CanvasRulerPanels::install() {
    // The hook's own once is the first installer's (the tool panels take it): this module
    // keeps a once of its own and chains onto whatever is there, so every screen gets the
    // ruler screens and their key from the moment its view loads.
    static std::once_flag installed;
    std::call_once(installed, [] {
        CanvasViewController::viewDidLoadHook().replace([](const auto& previous, CanvasViewController& screen) {
            // The earlier hook runs first; leaving it out would drop whatever other modules
            // installed there.
            previous(screen);
            if (auto shared = screen.self<CanvasViewController>()) attach(shared);
        });
    });
}

// Can be called repeatedly: a screen that already has panels gets them back, so the module and the
// key command are added just once.
std::shared_ptr<CanvasRulerPanels> CanvasRulerPanels::attach(const std::shared_ptr<CanvasViewController>& screen) {
    if (auto existing = of(*screen)) return existing;
    auto panels = std::make_shared<CanvasRulerPanels>(screen);
    attached()[screen.get()] = panels;
    auto attachment = std::make_shared<Attachment>();
    attachment->screen = screen.get();
    attachment->panels = panels;
    screen->panelModules.push_back(attachment);
    // The screen owns its key commands, so a strong capture here would keep the screen alive for
    // good.
    std::weak_ptr<CanvasViewController> weak = screen;
    screen->panelKeyCommands.push_back(ResponderUtils::keyCommandWithInput(
        "r", platform::KeyModifierCommand, "Rulers", [weak](platform::KeyCommand&) {
            // The key does nothing while the screen refuses interaction. It passes no source view,
            // as no button was pressed.
            if (auto screen = weak.lock(); screen && screen->canSenderInteract(nullptr)) presentRulerPanel(screen, nullptr);
        }));
    return panels;
}

std::shared_ptr<CanvasRulerPanels> CanvasRulerPanels::of(const CanvasViewController& screen) {
    auto found = attached().find(&screen);
    return found == attached().end() ? nullptr : found->second.lock();
}

// Works as a toggle, and attaches the panels first if the screen has none yet. Whether the bar is
// shown decides the direction, not whether a ruler is chosen: a bar showing the list with no
// current ruler is closed too.
void CanvasRulerPanels::presentRulerPanel(const std::shared_ptr<CanvasViewController>& screen,
                                          const std::shared_ptr<platform::View>& sourceView) {
    if (!screen) return;
    auto panels = attach(screen);
    if (screen->presenters().isPresenting(K::rulerBar)) {
        panels->clearRuler();
        return;
    }
    // Set before the bar is presented, because presentRulerBar reads it. Opening from the keyboard
    // passes null, which also forgets the button used last time.
    panels->sourceView_ = sourceView;
    panels->presentRulerBar(rulers::kRulerCase);
}

// The choice is reset in both layouts' cases before updateRuler runs, so the engine is handed "no
// ruler" and not the old one. Resetting only the current layout's case would bring the ruler back
// after a layout change.
void CanvasRulerPanels::clearRuler() {
    for (const auto* cases : {&ToolCase::iPadToolCases(), &ToolCase::iPhoneToolCases()}) {
        const auto found = cases->find(rulers::kRulerCase);
        if (found == cases->end()) continue;
        if (auto rulerCase = std::dynamic_pointer_cast<RulerCase>(found->second)) rulerCase->currentRuler.reset();
    }
    updateRuler();
    dismissRulerBar();
    dismissRulerGuide();
    dismissRulerOverlay();
    dismissRulerOptions();
}

// The base class applies the ruler first, then the overlay and the bar reload if they are shown,
// so they redraw from the new state. The guide bar and the option card are not reloaded here.
void CanvasRulerPanels::updateRuler() {
    CanvasRulerScreens::updateRuler();
    auto screen = this->screen();
    if (!screen) return;
    if (auto panel = shownChild<RulerOverlayPanel>(*screen, K::rulerOverlay)) panel->overlay()->reloadOverlay();
    if (auto bar = shownChild<RulerBarViewController>(*screen, K::rulerBar)) bar->reload();
}

void CanvasRulerPanels::presentRulerBar(const std::string& identifier) {
    auto screen = this->screen();
    auto bar = RulerBarViewController::rulerBarViewControllerWithIdentifier(identifier);
    if (!screen || !bar) return;
    // A weak link: the panels belong to the screen, and a bar that outlives them finds no screens
    // and does nothing.
    bar->screens = weak_from_this();
    // Vertical displays get no source view even if a button was pressed. The same null then goes
    // to the bar, whose anchor has no height, and to the presenter. A source button that has since
    // been freed ends up the same way.
    auto source = isVerticalDisplay() ? nullptr : sourceView_.lock();
    // Must come before presenting, since the bar works out its size from these values. The whole
    // bounds of the screen's view are passed as the safe area.
    bar->prepareForSourceView(source, screen->view()->bounds());
    screen->presenters().present(CanvasChildPresenter::presenter<RulerBarPanelPresenter>(screen, bar, {K::rulerBar, {}}, source),
                                 true);
}

void CanvasRulerPanels::dismissRulerBar() {
    if (auto screen = this->screen()) screen->presenters().dismiss(K::rulerBar, {}, true);
}

void CanvasRulerPanels::presentRulerOverlay(const std::string& identifier) {
    auto screen = this->screen();
    auto overlay = RulerOverlayViewController::rulerOverlayViewControllerWithIdentifier(identifier);
    if (!screen || !overlay) return;
    // The overlay is given its canvas screen before it is wrapped in the panel and shown.
    // updateRuler later reaches it through that panel, which is the registered child.
    overlay->setCanvasScreen(screen);
    auto panel = RulerOverlayPanel::panelWithOverlay(overlay);
    screen->presenters().present(CanvasChildPresenter::presenter<RulerOverlayPanelPresenter>(screen, panel, {K::rulerOverlay, {}}),
                                 true);
}

void CanvasRulerPanels::dismissRulerOverlay() {
    if (auto screen = this->screen()) screen->presenters().dismiss(K::rulerOverlay, {}, true);
}

void CanvasRulerPanels::presentRulerOptions(const std::string& identifier) {
    auto screen = this->screen();
    auto ruler = Ruler::rulerWithIdentifier(identifier);
    // An unknown identifier gives no ruler and so no card, and the check below then leaves the
    // screen as it was.
    auto card = ruler ? RulerOptionsViewController::rulerOptionViewControllerWithRuler(ruler) : nullptr;
    if (!screen || !card) return;
    card->screens = weak_from_this();
    screen->presenters().present(
        CanvasChildPresenter::presenter<RulerOptionsPanelPresenter>(screen, card, {K::rulerOptions, {}}), true);
}

void CanvasRulerPanels::dismissRulerOptions() {
    if (auto screen = this->screen()) screen->presenters().dismiss(K::rulerOptions, {}, true);
}

bool CanvasRulerPanels::isPresentingRulerOptions() const {
    auto screen = screen_.lock();
    return screen && screen->presenters().isPresenting(K::rulerOptions);
}

void CanvasRulerPanels::presentRulerGuide(const std::string& identifier) {
    auto screen = this->screen();
    auto guide = RulerGuideViewController::guideViewControllerWithIdentifier(identifier);
    if (!screen || !guide) return;
    guide->screens = weak_from_this();
    // The factory prepared the bar with an empty area; this second call gives it the screen's
    // bounds. The source stays null, so the guide bar is not tied to the button that opened the
    // list.
    guide->prepareForSourceView(nullptr, screen->view()->bounds());
    screen->presenters().present(
        CanvasChildPresenter::presenter<RulerBarPanelPresenter>(screen, guide, {K::rulerGuide, {}}), true);
}

void CanvasRulerPanels::dismissRulerGuide() {
    if (auto screen = this->screen()) screen->presenters().dismiss(K::rulerGuide, {}, true);
}

bool CanvasRulerPanels::isPresentingRulerGuide() const {
    auto screen = screen_.lock();
    return screen && screen->presenters().isPresenting(K::rulerGuide);
}

void CanvasRulerPanels::presentHelpGroup(const std::string& identifier) {
    auto screen = this->screen();
    // The handler is optional; when none is set, the request for help is dropped.
    if (screen && screen->feedback().presentHelpGroup) screen->feedback().presentHelpGroup(identifier);
}

void CanvasRulerPanels::presentHelpBubbleIfNeeded(const std::string& identifier) {
    auto screen = this->screen();
    // Not while another screen covers the canvas.
    if (!screen || screen->presentedViewController()) return;
    ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, identifier, nullptr);
}

}  // namespace lumigra
