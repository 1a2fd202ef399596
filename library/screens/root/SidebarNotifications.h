#pragma once

// What the library's root split view hears and tells about its sidebar. Library screens
// post "should open" from their sidebar button, the sidebar's close button posts "should
// close"; the canvas announces itself as it comes and goes, and the sidebar stays shut
// while a drawing is open. "Will show" and "will hide" go out just before the sidebar
// moves, so screens can hide or bring back a sidebar button of their own.

namespace lumigra::library {

inline constexpr const char* kSidebarShouldOpenNotification = "SidebarShouldOpenNotification";
inline constexpr const char* kSidebarShouldCloseNotification = "SidebarShouldCloseNotification";
inline constexpr const char* kSidebarWillShowNotification = "SidebarWillShowNotification";
inline constexpr const char* kSidebarWillHideNotification = "SidebarWillHideNotification";
inline constexpr const char* kCanvasWillOpenNotification = "CanvasWillOpenNotification";
inline constexpr const char* kCanvasWillCloseNotification = "CanvasWillCloseNotification";

}  // namespace lumigra::library
