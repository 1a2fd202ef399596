#pragma once

// The colour panels' view of a canvas screen: the screen's document, its mixer panel,
// pushing the mixer's colour (the mixed colour too) and erasing flag into the engine
// through the screen's own colour update, the composed colour under a point, and the
// long-press eyedropper (the canvas view's colour-pick reports and its pick state's
// end). It follows the mixer's "colour changed" notification with an engine update, as
// the screen would. Presentation requests go to the hooks the presenter registry sets;
// the editor and the palettes screen, which are screens of their own, are presented by
// the canvas screen when no hook is set.

#include "colour/eyedropper/ColorEyedropperSession.h"
#include "canvas/view/CanvasEventHandlers.h"
#include "colour/host/ColourCanvas.h"
#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <memory>

namespace lumigra {

class CanvasViewController;
class ColorMixerViewController;

class CanvasColourHost : public ColourCanvas,
                         public CanvasColorPickHandler,
                         public CanvasStateHandler,
                         public std::enable_shared_from_this<CanvasColourHost> {
public:
    ~CanvasColourHost() override;

    // Installs the host on the screen: the mixer panel (a child of the screen once the
    // registry places it), the eyedropper, and the engine updates. Call after the screen's
    // view has loaded.
    static std::shared_ptr<CanvasColourHost> install(const std::shared_ptr<CanvasViewController>& screen);

    std::shared_ptr<CanvasViewController> screen() const { return screen_.lock(); }
    // Lets the mixer and the eyedropper go (they hold the host) and gives the screen its
    // own pick handling back: the host is done with the screen.
    void detach();
    const std::shared_ptr<ColorEyedropperSession>& eyedropper() const { return eyedropper_; }

    std::shared_ptr<Document> document() const override;
    std::shared_ptr<ColorMixerViewController> colorMixer() const override { return mixer_; }
    void updateColorAndLoadDrawingTool(bool loadDrawingTool) override;
    std::optional<platform::Color> composedColorAt(platform::Point point) override;
    bool isVerticalDisplay() const override;
    bool isZenModeEnabled() const override { return zenMode; }
    void showOnColorButton(const std::optional<platform::Color>& color, bool erasing) override;

    void presentColorBar(const std::string& colorKey, const std::shared_ptr<platform::View>& sourceView) override;
    void dismissColorBars(bool animated) override;
    void presentColorEditor(const std::shared_ptr<ColorViewController>& editor) override;
    void presentColorPalettes() override;
    void presentColorComparison(const platform::Color& reference) override;
    void dismissColorComparison(bool animated) override;
    void dismissZenColor(bool animated) override;
    void presentHelpGroup(const std::string& identifier) override;
    bool presentHelpBubbleStack(const std::vector<ViewControllerUtils::HelpBubbleRequest>& stack) override;
    bool presentHelpBubbleIfNeeded(const ViewControllerUtils::HelpBubbleRequest& request) override;
    std::optional<std::string> presentedHelpBubbleIdentifier() const override;
    void dismissHelpBubble(const std::string& identifier) override;
    void disableHelpBubble(const std::string& identifier) override;

    // Set by the presenter registry.
    bool zenMode = false;
    std::function<void(const std::string& colorKey, const std::shared_ptr<platform::View>& sourceView)> presentColorBarHook;
    std::function<void(bool animated)> dismissColorBarsHook;
    std::function<void(const platform::Color& reference)> presentColorComparisonHook;
    std::function<void(bool animated)> dismissColorComparisonHook;
    std::function<void(bool animated)> dismissZenColorHook;
    std::function<void(const std::optional<platform::Color>& color, bool erasing)> colorButtonHook;

    // The canvas view's picks go to the eyedropper; its state changes pass on to the
    // screen's own handler, and the end of a pick closes the loupe.
    void colorWasPicked(platform::Point location, platform::Color color, bool continuously) override;
    bool canvasStateShouldChange(int32_t from, int32_t to) override;
    void canvasStateDidChange(int32_t from, int32_t to) override;

private:
    void restoreScreenHandlers();
    bool detached_ = false;
    CanvasStateHandler* screenStateHandler_ = nullptr;
    std::weak_ptr<CanvasViewController> screen_;
    std::shared_ptr<ColorMixerViewController> mixer_;
    std::shared_ptr<ColorEyedropperSession> eyedropper_;
    platform::NotificationObserver mixerObserver_;
};

}  // namespace lumigra
