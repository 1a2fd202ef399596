#pragma once

// The one size rule of a drawing, for every reader and writer of the documents: a new
// drawing, an import, a layer file, a package's paper and a PSD all answer to it.

#include <cstddef>
#include <cstdint>

namespace lumigra {

// The largest drawing the app makes: 8000 pixels a side and 16,777,216 pixels.
inline constexpr int kMaximumDrawingSide = 8000;
inline constexpr long long kMaximumDrawingPixels = 16777216;

constexpr bool isWithinDrawingLimits(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaximumDrawingSide && height <= kMaximumDrawingSide &&
           width * height <= kMaximumDrawingPixels;
}

// The most layers a drawing holds, and the most bytes its layers take decoded (each is
// paper-sized, four bytes a pixel): what one file may make the app allocate, whatever
// it declares. A drawing within both can be opened, exported as PSD and read back.
inline constexpr std::size_t kMaximumDrawingLayers = 1000;
inline constexpr std::uint64_t kMaximumDrawingLayerBytes = std::uint64_t(4) << 30;

constexpr bool isWithinDrawingLayerLimits(std::size_t layerCount, long long width, long long height) {
    if (layerCount > kMaximumDrawingLayers) return false;
    if (layerCount == 0) return true;
    if (!isWithinDrawingLimits(width, height)) return false;
    const auto layerBytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4;
    return layerCount <= kMaximumDrawingLayerBytes / layerBytes;
}

}  // namespace lumigra
