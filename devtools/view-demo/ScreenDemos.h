#pragma once

// Screens of the view layer's second half for the demo: a grid of swatches in a
// collection view (diffable data source) with, over it, a stack of panels, an alert
// with a text field, an option panel or a menu; a split view, a navigation stack over
// a table, a help bubble; two grids trading swatches by drag and drop, and a sheet of
// small views.

#include "platform/view/controllers/ViewController.h"

#include <memory>
#include <string>

namespace lumigra::demo {

// The names the demo accepts.
inline const char* const kScreenNames =
    "controls, stack, alert, options, menu, split, navigation, bubble, drag, small-views";

// The root screen for `name` (not "controls"); `showOverlay` then presents what the
// screen shows over the grid. Null for an unknown name.
std::shared_ptr<platform::ViewController> makeScreenDemo(const std::string& name);
void showOverlay(const std::shared_ptr<platform::ViewController>& root, const std::string& name);

// Columns and stacks (NavigationDemos.cpp): "split", "navigation", "bubble".
std::shared_ptr<platform::ViewController> makeNavigationDemo(const std::string& name);
void showNavigationOverlay(const std::shared_ptr<platform::ViewController>& root, const std::string& name);

// Drag and drop and the small toolkit views (DragDemos.cpp): "drag", "small-views".
std::shared_ptr<platform::ViewController> makeDragDemo(const std::string& name);
void showDragOverlay(const std::shared_ptr<platform::ViewController>& root, const std::string& name);

}  // namespace lumigra::demo
