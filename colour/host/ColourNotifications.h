#pragma once

// The names the colour panels post and the keys of their user info.

namespace lumigra::ColourNotification {

inline constexpr const char* MixerColorDidChange = "ColorMixerColorDidChangeNotification";
inline constexpr const char* BarDidSelectItem = "ColorBarDidSelectItemNotification";
inline constexpr const char* BarDidResize = "ColorBarDidResizeNotification";
inline constexpr const char* BarStickinessDidChange = "ColorBarStickinessDidChangeNotification";
inline constexpr const char* ZenColorDidChange = "ZenColorDidChangeColor";

inline constexpr const char* kColor = "kColor";            // platform::Color
inline constexpr const char* kErasing = "kErasing";        // bool
inline constexpr const char* kContinuous = "kContinuous";  // bool
inline constexpr const char* kStickiness = "kStickiness";  // bool

}  // namespace lumigra::ColourNotification
