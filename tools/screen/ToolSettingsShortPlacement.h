#pragma once

// Where the short styles of the tool settings sit over the canvas and how they come and go:
//   "bar"           a narrow column of two sliders along the right edge, sliding out to
//                   the right;
//   "popup"         the same two settings in a small box centred on the canvas, fading;
//   "sliderspopup"  two sliders and the blending beside the tool bar button it was opened
//                   from, sliding out from under the bar; on a narrow window it sits
//                   above the compact bar, as wide as the window, and sinks below it.

#include "ui/views/ChildPresenter.h"

#include <memory>
#include <string>

namespace lumigra {

class ToolSettingsViewController;

struct ToolSettingsShortPlacement {
    static constexpr double kBarEdgeMargin = 5, kBarTopMargin = 70, kBarBottomMargin = 90, kBarMaximumHeight = 380;
    static constexpr double kSlidersPopUpWidth = 320, kCompactBarHeight = 62, kToolBarWidth = 60;

    // Whether the style is one of the three.
    static bool handles(const std::string& style);
    // Adds the screen's view to the parent and fixes its size and the axis it does not move on.
    // The bar starts below `topNeighbour` (the column of buttons at the right edge) when given.
    static void place(platform::View& parentView, ToolSettingsViewController& screen, const platform::View* sourceView,
                      bool compact, const std::shared_ptr<platform::View>& topNeighbour = nullptr);
    static void fillAttributes(const std::string& style, platform::View& parentView, platform::View& screenView,
                               const platform::View* sourceView, bool compact, ChildPresenterAttributes& visible,
                               ChildPresenterAttributes& hidden);
};

}  // namespace lumigra
