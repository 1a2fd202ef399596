#pragma once

// How a texture is cut into the tile the engine repeats, in percent: the crop scale
// (100–200), the horizontal and vertical shifts (−100–100) and the tiling blur (0–100).

#include "platform/foundation/Value.h"

#include <cmath>

namespace lumigra {

struct PatternCropSettings {
    float scale = 100;
    float horizontalShift = 0;
    float verticalShift = 0;
    float blur = 0;

    static PatternCropSettings cropSettingsWithPropertyList(const platform::Dictionary& list);
    platform::Dictionary propertyList() const;
    // Shifts alone leave a tile as it is: only scale and blur change it.
    bool areDefault() const { return std::fabs(scale - 100) < 0.00001f && std::fabs(blur) < 0.00001f; }
};

}  // namespace lumigra
