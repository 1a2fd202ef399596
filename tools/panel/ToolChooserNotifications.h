#pragma once

// What the tool choosers over the canvas announce. A chooser posts the tool change with
// itself as the object and {"kNewTool": tool}, and from the tool panel also
// {"kOldTool": tool} when the panel had recorded a pick before; the chooser's presenter
// turns it into a tool load. The presenter of a tool panel brackets the panel's time on
// screen with will-show, did-show, will-hide and did-hide, the panel as object.

#include <string>

namespace lumigra {

inline const std::string ToolChooserToolDidChangeNotification = "ToolChooserToolDidChangeNotification";
inline const std::string ToolChooserWillShowNotification = "ToolChooserWillShowNotification";
inline const std::string ToolChooserDidShowNotification = "ToolChooserDidShowNotification";
inline const std::string ToolChooserWillHideNotification = "ToolChooserWillHideNotification";
inline const std::string ToolChooserDidHideNotification = "ToolChooserDidHideNotification";

}  // namespace lumigra
