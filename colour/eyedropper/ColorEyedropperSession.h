#pragma once

// One long-press colour pick as the drawing screen sees it: the engine reports the
// composed colour under the sampled point once when the press begins, at every move and
// once more when it ends. The first report shows the loupe; the final one hides it,
// stores the colour in the document's slot the mixer paints with and brings the drawing
// tool back with it. A press that ends without its final report (cancelled, or the
// engine left the pick state) only hides the loupe: the loupe never outlives the press.

#include "colour/eyedropper/ColorEyedropperViewController.h"
#include "colour/host/ColourCanvas.h"

#include <functional>
#include <memory>

namespace lumigra {

class ColorEyedropperSession {
public:
    explicit ColorEyedropperSession(std::shared_ptr<ColourCanvas> canvas) : canvas_(std::move(canvas)) {}

    // Shows and hides the loupe; the screen's presenter registry places it.
    std::function<void(const std::shared_ptr<ColorEyedropperViewController>& loupe)> presentLoupe;
    std::function<void(const std::shared_ptr<ColorEyedropperViewController>& loupe)> dismissLoupe;
    // Width of the screen the loupe turns within.
    std::function<double()> screenWidth;

    void didPickColor(const platform::Color& color, platform::Point location, bool continuously);
    // The press ended or was cancelled without its final report.
    void pressDidEnd();

    bool isShowingLoupe() const { return loupe_ != nullptr; }
    const std::shared_ptr<ColorEyedropperViewController>& loupe() const { return loupe_; }

private:
    void hide();
    std::shared_ptr<ColourCanvas> canvas_;
    std::shared_ptr<ColorEyedropperViewController> loupe_;
};

}  // namespace lumigra
