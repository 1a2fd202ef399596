#pragma once

// The share activities a drawing can be given to, by activity type. The item a drawing
// hands the share sheet depends on which one the user picked.

namespace lumigra {

inline constexpr const char* kOpenInActivityType = "com.nimbrel.lumigra.activity.openin";
inline constexpr const char* kExportPNGActivityType = "com.nimbrel.lumigra.activity.png";
inline constexpr const char* kExportJPEGActivityType = "com.nimbrel.lumigra.activity.jpeg";
inline constexpr const char* kExportTransparentPNGActivityType = "com.nimbrel.lumigra.activity.transparency";
inline constexpr const char* kExportLMZActivityType = "com.nimbrel.lumigra.activity.lmz";
inline constexpr const char* kExportPSDActivityType = "com.nimbrel.lumigra.activity.psd";
inline constexpr const char* kExportPatternsPropertyListActivityType = "com.nimbrel.lumigra.activity.patterns-plist";

}  // namespace lumigra
