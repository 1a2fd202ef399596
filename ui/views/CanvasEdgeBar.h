#pragma once

// The look the bars over the canvas share (the sticker bar, the text bar, the menu bar):
// a dark strip whose corners away from the window's edge are rounded, and white-titled
// buttons with an optional symbol.

#include "platform/view/controls/Button.h"
#include "platform/view/core/View.h"

#include <memory>
#include <string>
#include <vector>

namespace lumigra {

enum class CanvasBarEdge { top, bottom };

std::shared_ptr<platform::View> makeCanvasBarBackground(CanvasBarEdge edge);
// Puts the bar's row of buttons in it, inset from its edges.
void pinCanvasBarRow(platform::View& bar, const std::shared_ptr<platform::View>& row);
std::shared_ptr<platform::Button> makeCanvasBarButton(const std::string& title, const std::string& symbol = {});
// The width a bar needs to show `buttons` in equal slots (as pinCanvasBarRow lays them
// out, `spacing` apart) with every title whole: the widest button sets the slot.
double canvasBarFittingWidth(const std::vector<std::shared_ptr<platform::Button>>& buttons, double spacing);

}  // namespace lumigra
