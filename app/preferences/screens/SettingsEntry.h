#pragma once

// Where the settings open. On a wide display the info screens are panels from the
// window's leading edge (InfoPanelStack); on a vertical display they are a navigation
// stack (SettingsStack).

#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

// The info screens opened on a subpanel ("preferences", "stylus"; none or another: the
// info list alone): on a wide display as panels over `from`, the views in
// `usableBeside` (the drawing) still taking input beside them; on a vertical display
// the subpanel's screen alone is pushed onto `from`'s stack (or a stack of its own).
void presentSettingsWithSubpanel(platform::ViewController& from, const std::optional<std::string>& subpanel,
                                 std::vector<std::shared_ptr<platform::View>> usableBeside = {});
// Ctrl+,: on a wide display the info panels with the general preferences beside the
// list; on a vertical display the info list as the first screen of a stack.
void presentSettings(platform::ViewController& from, std::vector<std::shared_ptr<platform::View>> usableBeside = {});
// The library's "Settings" row, from its sidebar: on a wide display the general
// preferences as a panel beside the sidebar column; on a vertical display as Ctrl+,.
void presentLibrarySettings(platform::ViewController& sidebar);
// The app icon chooser and the credits the info screens open are centred over the
// window with the window dimmed behind. Run once at launch.
void registerSettingsPresentation();

}  // namespace lumigra
