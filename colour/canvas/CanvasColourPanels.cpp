/*
 * Ties the colour tools to a canvas screen. The launch step chains onto the screen's view-load
 * hook, and from then on a loaded screen gets one panels object, which the screen owns and the
 * address map only looks up. Requests from the colour host arrive as closures that lock a weak
 * reference and go out through the screen's presenter registry. Zen mode is the state shared by
 * the host, the mixer and the dock button: each change is written to the host first and then
 * applied to the other two. The attach order matters, because later steps look the object up in
 * the map and read the mixer.
 */
#include "colour/canvas/CanvasColourPanels.h"

#include "app/config/Config.h"
#include "app/preferences/Preferences.h"
#include "canvas/layerspanel/PaperPanels.h"
#include "canvas/presenters/CanvasBottomEdgePanels.h"
#include "canvas/screen/CanvasViewController.h"
#include "colour/canvas/ColourPanelPresenters.h"
#include "colour/comparison/ColorComparisonViewController.h"
#include "colour/editor/ColorViewController.h"
#include "colour/host/CanvasColourHost.h"
#include "colour/mixer/ColorMixerViewController.h"
#include "colour/model/ColorItems.h"
#include "colour/storage/ColorPalette.h"
#include "colour/zen/ZenColorViewController.h"
#include "documents/formats/LMTDocument.h"

#include <map>
#include <mutex>

namespace lumigra {

using namespace platform;
namespace K = CanvasPanelKinds;

namespace {

constexpr double kColorButtonSize = 46;

// Main thread only: the screens' panels, for the hooks that know only the screen.
std::map<const CanvasViewController*, std::weak_ptr<CanvasColourPanels>>& attached() {
    // Weak values keep the map from prolonging a panels object's life; the destructor removes the
    // entry.
    static std::map<const CanvasViewController*, std::weak_ptr<CanvasColourPanels>> panels;
    return panels;
}

}  // namespace

void CanvasColourPanels::install() {
    // A drawing read while the mixer shows (a wide window, the mixer switched on) keeps
    // both its colours: a white one is one of the two the user mixes.
    ColorPalette::installAsImportColors();
    // A missing or null preference counts as mixer on. With nothing stored, a display that is not
    // vertical gives true, while a vertical one gives false whatever the preference says.
    LMTDocument::keepsColorsAsSaved() = [] {
        auto preference = Preference::preferenceWithIdentifier("color-mixer");
        const bool mixerOn = !preference || preference->value().isNull() || preference->value().boolValue();
        return mixerOn && !Config::isVerticalDisplay();
    };
    CanvasPanelRules::registerKind({ColourPanelKinds::colorMixer, false, CanvasPanelRules::Again::ignore, {}, 0});
    // The mixer stands in the bottom trailing corner: side panels end above it.
    CanvasBottomEdgePanels::registerKind(ColourPanelKinds::colorMixer);
    // The hook's own once is the first installer's (the tool panels take it): this module
    // keeps a once of its own and chains onto whatever is there.
    static std::once_flag installed;
    // Each replace wraps what is already there, so a second pass would nest the same wrapper
    // around itself.
    std::call_once(installed, [] {
        // The earlier hook runs first, so its work on the screen is done before the panels attach.
        // The shared pointer is needed because attach keeps a weak reference to the screen.
        CanvasViewController::viewDidLoadHook().replace([](const auto& previous, CanvasViewController& screen) {
            previous(screen);
            if (auto shared = screen.self<CanvasViewController>()) attach(shared);
        });
        // The paper's colour row edits through the colour editor, previewed on the canvas
        // of the screen showing the paper's drawing.
        PaperPanels::colorEditorHook().replace([](const auto&, const std::shared_ptr<lumigra::Layer>& paperLayer, bool updatePaperSettings,
                                                  std::function<void()> closed) -> std::shared_ptr<ViewController> {
            auto document = paperLayer ? paperLayer->document.lock() : nullptr;
            std::shared_ptr<CanvasView> canvasView;
            // The screen is found by comparing documents. With no paper layer, or no attached
            // screen showing its document, canvasView stays null and the editor is created with
            // that.
            for (const auto& [address, weak] : attached())
                if (auto panels = weak.lock(); panels && document)
                    if (auto screen = panels->screen(); screen && screen->document() == document) canvasView = screen->canvasView();
            auto editor = ColorViewController::colorViewControllerForLayer(paperLayer, canvasView, updatePaperSettings);
            if (editor && closed) {
                // Assigning a new handler replaces the old one, so the old one is copied and
                // called first; closed runs after it, once the editor's own handling is over.
                auto before = editor->dismissalHandler;
                editor->dismissalHandler = [before, closed](ColorViewController& gone) {
                    if (before) before(gone);
                    closed();
                };
            }
            return editor;
        });
    });
}

// Safe to call again for the same screen: the object already attached is returned and nothing is
// built twice. For a new screen, the host comes first because every later step uses it, and the
// closing zenModeDidChange comes last because it adjusts both the mixer and the button.
std::shared_ptr<CanvasColourPanels> CanvasColourPanels::attach(const std::shared_ptr<CanvasViewController>& screen) {
    if (auto existing = of(*screen)) return existing;
    auto panels = std::shared_ptr<CanvasColourPanels>(new CanvasColourPanels());
    panels->screen_ = screen;
    panels->screenAddress_ = screen.get();
    panels->host_ = CanvasColourHost::install(screen);
    panels->host_->zenMode = screen->chrome().isZenModeEnabled();
    // Must precede installHooks and installColorButton: both take their weak reference from this
    // map, and with no entry their closures would lock to null and do nothing.
    attached()[screen.get()] = panels;
    // This is the owning reference. The panels hold the screen weakly in return, so the two don't
    // keep each other alive.
    screen->panelModules.push_back(panels);
    panels->installHooks();
    panels->followStickyConstraints();
    panels->presentMixer();
    panels->installColorButton();
    std::weak_ptr<CanvasColourPanels> weak = panels;
    panels->zenObserver_ = NotificationCenter::defaultCenter().addObserver(
        "CanvasZenModeDidChangeNotification", screen.get(), [weak](const Notification& note) {
            // A notification without the value is taken as zen mode off.
            const Value* enabled = note.info<Value>("kIsZenModeEnabled");
            if (auto self = weak.lock()) self->zenModeDidChange(enabled && enabled->boolValue());
        });
    if (auto side = Preference::preferenceWithIdentifier("zen-buttons-on-right"))
        panels->zenSideObservation_ = side->observeValue(platform::ObserveNew, [weak](const platform::Change<Value>&) {
            if (auto self = weak.lock()) self->placeColorButton();
        });
    // Runs the change handler once with the current value, so a screen that opens in zen mode
    // starts with the mixer hidden and the button shown.
    panels->zenModeDidChange(panels->host_->zenMode);
    return panels;
}

std::shared_ptr<CanvasColourPanels> CanvasColourPanels::of(const CanvasViewController& screen) {
    auto found = attached().find(&screen);
    // Null covers both a screen that was never attached and an entry whose object has already
    // expired.
    return found == attached().end() ? nullptr : found->second.lock();
}

CanvasColourPanels::~CanvasColourPanels() {
    // The stored address serves as the key because the weak screen reference may have expired by
    // now, as when the screen's own destruction releases this object. In that case the mixer
    // removal below is skipped too.
    attached().erase(screenAddress_);
    zenObserver_.remove();
    if (auto screen = this->screen()) {
        if (auto mixer = std::dynamic_pointer_cast<ColorMixerPanelPresenter>(
                screen->presenters().presenter(ColourPanelKinds::colorMixer)))
            mixer->remove();
    }
    // The mixer, the eyedropper and the panels hold the host: let them go with the screen.
    if (host_) host_->detach();
}

// The panels own the host and the host stores these closures, so a strong capture would form a
// cycle and neither would be freed. Each closure locks on call and does nothing once the panels or
// the screen are gone.
void CanvasColourPanels::installHooks() {
    std::weak_ptr<CanvasColourPanels> weak = attached()[screenAddress_];
    auto& host = *host_;
    host.presentColorBarHook = [weak](const std::string& key, const std::shared_ptr<View>& source) {
        if (auto self = weak.lock()) self->presentColorBar(key, source);
    };
    host.dismissColorBarsHook = [weak](bool animated) {
        if (auto self = weak.lock()) self->dismissColorBars(animated);
    };
    host.dismissZenColorHook = [weak](bool animated) {
        if (auto self = weak.lock()) self->dismissZenColor(animated);
    };
    host.presentColorComparisonHook = [weak](const Color& reference) {
        auto self = weak.lock();
        auto screen = self ? self->screen() : nullptr;
        if (!screen) return;
        auto disc = ColorComparisonViewController::colorComparisonViewControllerWithReferenceColor(reference);
        screen->presenters().present(
            CanvasChildPresenter::presenter<ColourOverlayPresenter>(screen, disc, {K::colorComparison, {}}), true);
    };
    host.dismissColorComparisonHook = [weak](bool animated) {
        auto self = weak.lock();
        if (auto screen = self ? self->screen() : nullptr) screen->presenters().dismiss(K::colorComparison, {}, animated);
    };
    host.colorButtonHook = [weak](const std::optional<Color>& color, bool erasing) {
        auto self = weak.lock();
        // Reports that come before installColorButton has made the button are dropped here; that
        // method reads the mixer's state itself to catch up.
        if (!self || !self->colorButton_) return;
        // Erasing wins over a colour given in the same call. With neither, the button keeps what
        // it shows.
        if (erasing) self->colorButton_->setDrawable(eraserImage());
        else if (color) self->colorButton_->setDrawable(*color);
    };
    auto& eyedropper = *host.eyedropper();
    eyedropper.presentLoupe = [weak](const std::shared_ptr<ColorEyedropperViewController>& loupe) {
        auto self = weak.lock();
        auto screen = self ? self->screen() : nullptr;
        if (!screen) return;
        // The loupe fades in and out with the press.
        screen->presenters().present(
            CanvasChildPresenter::presenter<ColourOverlayPresenter>(screen, loupe, {K::colorEyedropper, {}}), true);
    };
    eyedropper.dismissLoupe = [weak](const std::shared_ptr<ColorEyedropperViewController>&) {
        auto self = weak.lock();
        if (auto screen = self ? self->screen() : nullptr) screen->presenters().dismiss(K::colorEyedropper, {}, true);
    };
}

void CanvasColourPanels::followStickyConstraints() {
    auto screen = this->screen();
    if (!screen) return;
    // The callback is stored in an object reached through the screen's presenters, so it holds the
    // screen weakly.
    std::weak_ptr<CanvasViewController> weakScreen = screen;
    // A panel that comes in while a bar is pinned makes room for it at once.
    screen->presenters().stickyColorBarConstraints().joined = [weakScreen](const std::shared_ptr<LayoutConstraint>& constraint) {
        auto screen = weakScreen.lock();
        if (!screen) return;
        // Bars of both slots are visited. A presenter gets its logic in setUp, and one without it
        // is passed over.
        for (const auto& presenter : screen->presenters().presenters(K::colorBar))
            if (auto bar = std::dynamic_pointer_cast<ColorBarPanelPresenter>(presenter); bar && bar->logic())
                bar->logic()->updateStickyConstraint(constraint);
    };
}

void CanvasColourPanels::presentMixer() {
    auto screen = this->screen();
    auto mixer = host_->colorMixer();
    if (!screen || !mixer) return;
    screen->presenters().present(
        CanvasChildPresenter::presenter<ColorMixerPanelPresenter>(screen, mixer, {ColourPanelKinds::colorMixer, {}}), false);
}

void CanvasColourPanels::installColorButton() {
    auto screen = this->screen();
    // Without a dock there is no button; colorButton_ stays null, which the other methods test
    // before using it.
    if (!screen || !screen->chrome().dockStackView) return;
    colorButton_ = ColorButton::colorButton();
    colorButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Short of required, as the dock's own buttons: a small window squeezes it quietly.
    auto width = colorButton_->widthAnchor().constraintEqualToConstant(kColorButtonSize);
    auto height = colorButton_->heightAnchor().constraintEqualToConstant(kColorButtonSize);
    width->setPriority(999);
    height->setPriority(999);
    LayoutConstraint::activateConstraints({width, height});
    colorButton_->setFrame({{0, 0}, {kColorButtonSize, kColorButtonSize}});
    colorButton_->setStyle("rounded");
    // Takes the starting picture from the mixer, since the host's hook could not reach a button
    // that did not exist.
    if (auto mixer = host_->colorMixer()) {
        if (mixer->isErasing()) colorButton_->setDrawable(eraserImage());
        else colorButton_->setDrawable(mixer->color());
    }
    std::weak_ptr<CanvasColourPanels> weak = of(*screen);
    colorButton_->addAction([weak](Control&) { if (auto self = weak.lock()) self->toggleZenColor(); },
                            ControlEventTouchUpInside);
    screen->chrome().dockStackView->addArrangedSubview(colorButton_);
}

void CanvasColourPanels::placeColorButton() {
    auto screen = this->screen();
    if (!screen || !colorButton_ || !screen->chrome().leftStackView) return;
    auto& chrome = screen->chrome();
    // In zen mode the colour button goes to the left unless the user keeps it right.
    auto side = host_->zenMode && !CanvasChrome::zenButtonsOnRight() ? chrome.leftStackView : chrome.dockStackView;
    // Calls that change nothing end here, so the zen and preference handlers may both call this
    // freely.
    if (colorButton_->superview() == side) return;
    // The button leaves the arranged list and its superview before joining the other stack. The
    // layout call inside the block makes the new position part of the animation; otherwise it
    // would wait for a later layout pass.
    platform::View::animate(0.25, [side, button = colorButton_] {
        if (auto from = std::dynamic_pointer_cast<platform::StackView>(button->superview())) from->removeArrangedSubview(button);
        button->removeFromSuperview();
        side->addArrangedSubview(button);
        side->superview()->layoutIfNeeded();
    });
}

void CanvasColourPanels::zenModeDidChange(bool enabled) {
    // Set before anything else, because placeColorButton below reads it from the host.
    host_->zenMode = enabled;
    auto mixer = host_->colorMixer();
    if (mixer) {
        mixer->updateState();
        // Tests isViewLoaded first, since asking for the view would load it just to hide it.
        if (mixer->isViewLoaded()) mixer->view()->setHidden(enabled);
    }
    // The button and the mixer are opposites: whichever mode is on, one is hidden while the other
    // shows.
    if (colorButton_) colorButton_->setHidden(!enabled);
    placeColorButton();
    // Each mode closes the panel that belongs to the other one, without animation.
    if (enabled) dismissColorBars(false);
    else dismissZenColor(false);
}

void CanvasColourPanels::presentColorBar(const std::string& colorKey, const std::shared_ptr<View>& sourceView) {
    auto screen = this->screen();
    if (!screen) return;
    auto bar = ColorBarViewController::colorBarViewControllerWithColorKey(host_, colorKey);
    auto presenter = CanvasChildPresenter::presenter<ColorBarPanelPresenter>(screen, bar, {K::colorBar, colorKey}, sourceView);
    // Has to come before present: the presenter's view, dismissal and subscription steps use the
    // logic made here and skip it when it is null.
    presenter->setUp(host_, &screen->presenters().stickyColorBarConstraints());
    screen->presenters().present(presenter, true);
}

void CanvasColourPanels::dismissColorBars(bool animated) {
    // Dismisses by kind, without a slot key, so a bar for either slot goes.
    if (auto screen = this->screen()) screen->presenters().dismissKind(K::colorBar, animated);
}

void CanvasColourPanels::toggleZenColor() {
    auto screen = this->screen();
    auto mixer = host_->colorMixer();
    if (!screen || !mixer) return;
    if (screen->presenters().isPresenting(K::zenColor)) {
        dismissZenColor(true);
        return;
    }
    // The slot is read at the moment of opening, so the panel starts on the one the mixer has
    // then.
    auto panel = ZenColorViewController::zenColorViewControllerWithColorKey(host_, mixer->colorKey());
    auto presenter = CanvasChildPresenter::presenter<ZenColorPanelPresenter>(screen, panel, {K::zenColor, {}}, colorButton_);
    presenter->setUp(host_);
    screen->presenters().present(presenter, true);
}

void CanvasColourPanels::dismissZenColor(bool animated) {
    if (auto screen = this->screen()) screen->presenters().dismiss(K::zenColor, {}, animated);
}

}  // namespace lumigra
