#pragma once

// The colour panels of one canvas screen. Installed once at launch, it attaches itself
// to every canvas screen as its view loads: the colour host (the engine's tool colour
// and the long-press eyedropper), the mixer at the bottom of the canvas, the colour
// button in the dock (shown in zen mode, where it opens the zen colour panel), and the
// presentation of colour bars, the zen panel, the comparison disc and the loupe through
// the screen's presenter registry. The editor and the palettes screen are screens of
// their own that the host presents over the canvas screen.

#include "colour/views/ColorButton.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Observable.h"
#include "platform/view/layout/LayoutConstraint.h"

#include <memory>
#include <string>
#include <vector>

namespace lumigra {

class CanvasColourHost;
class CanvasViewController;

class CanvasColourPanels {
public:
    // At launch: registers the mixer's panel kind and attaches to every canvas screen.
    static void install();
    static std::shared_ptr<CanvasColourPanels> attach(const std::shared_ptr<CanvasViewController>& screen);
    // The panels attached to the screen; none when nothing was attached.
    static std::shared_ptr<CanvasColourPanels> of(const CanvasViewController& screen);
    ~CanvasColourPanels();

    const std::shared_ptr<CanvasColourHost>& host() const { return host_; }
    const std::shared_ptr<ColorButton>& colorButton() const { return colorButton_; }
    void presentColorBar(const std::string& colorKey, const std::shared_ptr<platform::View>& sourceView);
    void dismissColorBars(bool animated);
    // The zen panel on the mixer's current slot; a second tap on the button closes it.
    void toggleZenColor();
    void dismissZenColor(bool animated);

private:
    CanvasColourPanels() = default;
    std::shared_ptr<CanvasViewController> screen() const { return screen_.lock(); }
    void installHooks();
    void followStickyConstraints();
    void presentMixer();
    void installColorButton();
    void zenModeDidChange(bool enabled);

    std::weak_ptr<CanvasViewController> screen_;
    const CanvasViewController* screenAddress_ = nullptr;
    std::shared_ptr<CanvasColourHost> host_;
    std::shared_ptr<ColorButton> colorButton_;
    platform::NotificationObserver zenObserver_;
    // "zen-buttons-on-right": which side the colour button takes in zen mode.
    platform::Observation zenSideObservation_;
    void placeColorButton();
};

}  // namespace lumigra
