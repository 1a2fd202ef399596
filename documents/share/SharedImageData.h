#pragma once

// A flattened drawing as the bytes handed to other apps: PNG, or JPEG at the quality
// every shared JPEG uses. Also the stand-in image shared when a drawing has no image.

#include "documents/codec/RasterImage.h"

#include <cstdint>
#include <vector>

namespace lumigra {

inline constexpr double kSharedJPEGQuality = 0.92;

enum class SharedImageFormat { png, jpeg };

// Empty when encoding fails.
std::vector<std::uint8_t> sharedImageData(const RasterImage& image, SharedImageFormat format);

// The PNG of the question-mark symbol.
std::vector<std::uint8_t> questionMarkImageData();

}  // namespace lumigra
