/*
 * Sits between a canvas screen and the colour panels, passing engine events in and mixer state
 * out. Installing builds the mixer and the eyedropper around a shared host and puts the host in
 * the view's handler slots; from then on a mixer notification leads to an engine update, and picks
 * go to the eyedropper session. The screen is held weakly, so calls that need it do nothing or
 * fall back once it is gone, whereas the mixer and the eyedropper hold the host until detach()
 * breaks that cycle.
 */
#include "colour/host/CanvasColourHost.h"

#include "app/config/Config.h"
#include "canvas/screen/CanvasViewController.h"
#include "colour/editor/ColorViewController.h"
#include "colour/host/ColourNotifications.h"
#include "colour/mixer/ColorMixerViewController.h"
#include "colour/palettes/ColorPalettesViewController.h"
#include "documents/Document.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/EngineInteractionState.h"
#include "engine/layers/EngineLayer.h"
#include "engine/presets/PresetSettings.h"
#include "engine/tools/CanvasTools.h"
#include "platform/foundation/Log.h"
#include "platform/view/core/TraitCollection.h"
#include "ui/screens/help/HelpServices.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

using namespace platform;

// The mixer and the session each take a shared reference to the host, so it is created under a
// shared_ptr before either of them. The closures below capture weak references and add no further
// owner.
std::shared_ptr<CanvasColourHost> CanvasColourHost::install(const std::shared_ptr<CanvasViewController>& screen) {
    auto host = std::make_shared<CanvasColourHost>();
    host->screen_ = screen;
    host->mixer_ = ColorMixerViewController::colorMixerViewController(host);
    host->eyedropper_ = std::make_shared<ColorEyedropperSession>(host);
    std::weak_ptr<CanvasColourHost> weak = host;
    std::weak_ptr<CanvasViewController> weakScreen = screen;
    host->eyedropper_->screenWidth = [weakScreen] {
        auto s = weakScreen.lock();
        return s && s->isViewLoaded() ? s->view()->bounds().size.width : 1024.0;
    };
    auto view = screen->canvasView();
    // The screen's own pick handling gives way to the eyedropper's, now and whenever the
    // screen installs its handlers again.
    auto takeOver = [weak](CanvasEventHandlers& handlers) {
        auto self = weak.lock();
        if (!self || self->detached_) return;
        // The host must not record itself here: on a second pass over handlers it already
        // occupies, its state callbacks would forward to themselves without end and the screen's
        // handler would be lost.
        if (handlers.state != self.get()) self->screenStateHandler_ = handlers.state;
        handlers.colorPick = self.get();
        handlers.state = self.get();
    };
    screen->panelEventHandlers.push_back(takeOver);
    auto handlers = view->eventHandlers();
    takeOver(handlers);
    view->setEventHandlers(handlers);
    // Filtering on this mixer as the sender keeps another screen's mixer from updating this
    // engine.
    host->mixerObserver_ = NotificationCenter::defaultCenter().addObserver(
        ColourNotification::MixerColorDidChange, host->mixer_.get(), [weak](const Notification&) {
            if (auto self = weak.lock()) self->updateColor();
        });
    // Gives the panel the document's two colours, with colour 1 selected, without writing them
    // back.
    host->mixer_->mirrorDocument();
    // The mixer follows the document's slots even before the registry shows it.
    host->mixer_->observe(true);
    return host;
}

void CanvasColourHost::detach() {
    // Set first because takeOver stays in the screen's list: if the screen installs its handlers
    // again, this flag keeps a detached host out of them.
    detached_ = true;
    mixerObserver_.remove();
    if (mixer_) mixer_->observe(false);
    mixer_.reset();
    eyedropper_.reset();
    restoreScreenHandlers();
}

CanvasColourHost::~CanvasColourHost() { restoreScreenHandlers(); }

void CanvasColourHost::restoreScreenHandlers() {
    // The view must not call a host that is gone: the screen's own handler takes over again.
    auto screen = screen_.lock();
    auto view = screen ? screen->canvasView() : nullptr;
    if (!view) return;
    auto handlers = view->eventHandlers();
    // Only slots still pointing at this host are changed, so a handler put there by someone else
    // survives. A second call, from the destructor after detach(), finds nothing of its own to
    // change.
    if (handlers.colorPick == this) handlers.colorPick = nullptr;
    if (handlers.state == this) handlers.state = screenStateHandler_;
    view->setEventHandlers(handlers);
}

void CanvasColourHost::colorWasPicked(platform::Point location, platform::Color color, bool continuously) {
    if (eyedropper_) eyedropper_->didPickColor(color, location, continuously);
}

bool CanvasColourHost::canvasStateShouldChange(int32_t from, int32_t to) {
    // The host has no veto of its own: the screen's handler decides, and without one the change is
    // allowed.
    return !screenStateHandler_ || screenStateHandler_->canvasStateShouldChange(from, to);
}

void CanvasColourHost::canvasStateDidChange(int32_t from, int32_t to) {
    if (screenStateHandler_) screenStateHandler_->canvasStateDidChange(from, to);
    // After a final report the session has already hidden its loupe and this does nothing; it
    // matters when the pick state ends without one.
    if (from == kStateColorPick && to != kStateColorPick && eyedropper_) eyedropper_->pressDidEnd();
}

std::shared_ptr<Document> CanvasColourHost::document() const {
    auto screen = screen_.lock();
    return screen ? screen->document() : nullptr;
}

bool CanvasColourHost::isVerticalDisplay() const {
    // The screen's own window, as its chrome and tool bar read it, so that all three change
    // layout together.
    auto screen = screen_.lock();
    if (!screen || !screen->isViewLoaded() || !screen->view()->window()) return Config::isVerticalDisplay();
    return platform::isVerticalDisplay(screen->traitCollection());
}

void CanvasColourHost::updateColorAndLoadDrawingTool(bool loadDrawingTool) {
    auto screen = screen_.lock();
    if (!screen) return;
    // The mixer's state goes into the tools first, because their update below is what carries it
    // to the engine.
    if (mixer_) {
        screen->tools().colorMixer.value = mixer_->value();
        screen->tools().colorMixer.erasing = mixer_->isErasing();
    }
    screen->tools().updateColorAndLoadDrawingTool(loadDrawingTool);
    // The screen paints with a slot's colour; between the two it paints the mix.
    const double value = mixer_ ? mixer_->value() : 1;
    // At either end of the strip the slot's colour set above is already right. At 0.5, say, the
    // mix has to be written after that update, which would otherwise replace it with a slot's
    // colour.
    if (!mixer_ || value <= 0 || value >= 1) return;
    const Color mixed = mixer_->color();
    screen->canvasView()->synchronizeBlock([&] {
        EngineCanvas* canvas = screen->canvasView()->canvas();
        if (!canvas) return;
        if (EnginePreset* preset = canvasGetStylusTool(canvas))
            presetSetColor(preset, float(mixed.red()), float(mixed.green()), float(mixed.blue()));
    });
}

// The point passes through three spaces: it is scaled to view pixels, mapped to paper coordinates,
// then turned into a pixel index. Nothing is returned when the screen, its canvas or the paper
// layer is missing, or when the paper has no size.
std::optional<Color> CanvasColourHost::composedColorAt(Point point) {
    auto screen = screen_.lock();
    if (!screen) return std::nullopt;
    auto view = screen->canvasView();
    std::optional<Color> picked;
    view->synchronizeBlock([&] {
        EngineCanvas* canvas = view->canvas();
        if (!canvas || !canvas->paperLayer) return;
        const double scale = view->contentScaleFactor();
        float paperX = 0, paperY = 0;
        canvasViewToPaper(canvas, float(point.x * scale), float(point.y * scale), &paperX, &paperY);
        const int width = canvas->paperWidth, height = canvas->paperHeight;
        // Also keeps the clamps below valid: with a width of 0 their upper bound would be -1,
        // under the lower one.
        if (width <= 0 || height <= 0) return;
        const int px = std::clamp(int(std::floor(paperX)), 0, width - 1);
        // Rows are counted from the opposite edge: with a height of 1000, a paperY of 10.7 floors
        // to 10 and becomes row 989. A point off the paper reads the nearest edge pixel.
        const int py = (height - 1) - std::clamp(int(std::floor(paperY)), 0, height - 1);
        float rgba[4] = {0, 0, 0, 0};
        layerSampleColor(canvas->paperLayer, px, py, rgba);
        picked = Color::rgb(rgba[0], rgba[1], rgba[2], rgba[3]);
    });
    return picked;
}

void CanvasColourHost::showOnColorButton(const std::optional<Color>& color, bool erasing) {
    if (colorButtonHook) colorButtonHook(color, erasing);
}

void CanvasColourHost::presentColorBar(const std::string& colorKey, const std::shared_ptr<View>& sourceView) {
    if (presentColorBarHook) presentColorBarHook(colorKey, sourceView);
}

void CanvasColourHost::dismissColorBars(bool animated) {
    if (dismissColorBarsHook) dismissColorBarsHook(animated);
}

void CanvasColourHost::presentColorEditor(const std::shared_ptr<ColorViewController>& editor) {
    if (auto screen = screen_.lock()) screen->presentViewController(editor, true);
}

void CanvasColourHost::presentColorPalettes() {
    // shared_from_this() needs a host owned by a shared_ptr, as install() creates it.
    if (auto screen = screen_.lock())
        screen->presentViewController(ColorPalettesViewController::colorPalettesViewController(shared_from_this()), true);
}

void CanvasColourHost::presentColorComparison(const Color& reference) {
    if (presentColorComparisonHook) presentColorComparisonHook(reference);
}

void CanvasColourHost::dismissColorComparison(bool animated) {
    if (dismissColorComparisonHook) dismissColorComparisonHook(animated);
}

void CanvasColourHost::dismissZenColor(bool animated) {
    if (dismissZenColorHook) dismissZenColorHook(animated);
}

void CanvasColourHost::presentHelpGroup(const std::string& identifier) {
    if (auto screen = screen_.lock(); screen && screen->feedback().presentHelpGroup) screen->feedback().presentHelpGroup(identifier);
}

bool CanvasColourHost::presentHelpBubbleStack(const std::vector<ViewControllerUtils::HelpBubbleRequest>& stack) {
    auto screen = screen_.lock();
    // Not while another screen covers the canvas.
    if (!screen || screen->presentedViewController()) return false;
    return ViewControllerUtils::presentHelpBubbleStack(*screen, stack);
}

bool CanvasColourHost::presentHelpBubbleIfNeeded(const ViewControllerUtils::HelpBubbleRequest& request) {
    auto screen = screen_.lock();
    if (!screen || screen->presentedViewController()) return false;
    return ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(
        *screen, request.identifier, request.sourceView, request.permittedArrowDirections, request.permittedArrowPositions);
}

std::optional<std::string> CanvasColourHost::presentedHelpBubbleIdentifier() const {
    auto screen = screen_.lock();
    return screen ? ViewControllerUtils::presentedHelpBubbleIdentifier(*screen) : std::nullopt;
}

void CanvasColourHost::dismissHelpBubble(const std::string& identifier) {
    if (auto screen = screen_.lock()) ViewControllerUtils::dismissHelpBubbleWithIdentifier(*screen, identifier);
}

// The bubble's info is switched off first and the counters are saved after it, so that the saved
// state includes the change. A save error is ignored, and an identifier without info does nothing.
void CanvasColourHost::disableHelpBubble(const std::string& identifier) {
    auto& services = HelpServices::shared();
    auto info = services.helpBubbleInfo ? services.helpBubbleInfo(identifier) : nullptr;
    if (!info) return;
    info->disable();
    if (services.saveCounters) services.saveCounters([](platform::ErrorPtr) {});
}

}  // namespace lumigra
