#pragma once

// The tag every warning of the preset reader carries in the engine log, whichever part
// of a preset it is about.
inline constexpr const char* kPresetLogTag = "XML PARSER DELEGATE";
