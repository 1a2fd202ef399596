#pragma once

// How a setting's stored value maps onto a 0–100 slider and back, with the stops a drag
// snaps to: the fill scale (25–200 %, or up to the pattern's maximum), the crop scale,
// shifts and blur (percent), the rotation (quarter turns, snapping to multiples of 45°),
// other percentages (25, 50, 100) and plain amounts (no snapping).

#include <string>

namespace lumigra {

struct SliderSnap {
    double value = 0;      // the value to store
    long position = 0;     // where the slider then sits
};

struct SettingSliderMapping {
    std::string identifier;
    std::string unit;
    double maxScale = 200;  // the pattern's maximum fill scale, percent

    long positionForValue(double value) const;
    SliderSnap valueForPosition(long position) const;
    // The number the label shows for a stored value (percent, degrees or the amount).
    std::string labelForValue(double value) const;
};

}  // namespace lumigra
