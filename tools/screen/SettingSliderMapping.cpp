/*
 * Converts a setting between its stored number, a slider position from 0 to 100 and the text of
 * its label. The identifier picks the scale first and the unit only after it, in all three
 * methods, so a scale changed in one must change in the others too. valueForPosition may also move
 * the slider onto a stop, which is why it returns a position beside the value.
 */
#include "tools/screen/SettingSliderMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace lumigra {

namespace {
// The stop strictly within 5 of p, else p.
double snapped(double p, std::initializer_list<double> stops, bool* hit) {
    // The distance must be under 5: with a stop at 50, 46 becomes 50 while 45 stays 45.
    for (double stop : stops)
        if (std::fabs(p - stop) < 5) {
            *hit = true;
            return stop;
        }
    *hit = false;
    return p;
}
// The tiny addition saves products that land just under a whole number: 0.29 * 100 is
// 28.999999999999996 as a double and would be cut to 28.
long truncated(double p) { return long(std::clamp(p, 0.0, 100.0) + 1e-9); }
}  // namespace

long SettingSliderMapping::positionForValue(double v) const {
    double p;
    if (identifier == "fillScale") p = maxScale < 200 ? 175 * v / (maxScale - 25) : v;
    else if (identifier == "patternCropScale") p = (v - 100) / 100;
    else if (identifier == "patternCropHorizontalShift" || identifier == "patternCropVerticalShift") p = (v + 100) / 200;
    else if (identifier == "patternCropBlur") p = v / 100;
    else if (unit == "°") p = (v + 1) / 2;
    else p = v;
    return truncated(p * 100);
}

SliderSnap SettingSliderMapping::valueForPosition(long position) const {
    const double p = position / 100.0;
    bool hit = false;
    if (identifier == "fillScale") {
        const double top = std::min(maxScale, 200.0);
        // With maxScale 100, position 30 gives 25 + 0.3 * 75 = 47.5, which snaps to 50; 25 / 175 =
        // 0.143 is stored and the slider moves to 33.
        const double percent = snapped(25 + p * (top - 25), {25, 50, 100, 150, 200}, &hit);
        return {(percent - 25) / 175, hit ? truncated((percent - 25) * 100 / (top - 25)) : position};
    }
    if (identifier == "patternCropScale") {
        const double percent = snapped(100 + 100 * p, {100, 150, 200}, &hit);
        return {percent, hit ? truncated(percent - 100) : position};
    }
    if (identifier == "patternCropHorizontalShift" || identifier == "patternCropVerticalShift") {
        const double percent = snapped(200 * p - 100, {-100, -50, 0, 50, 100}, &hit);
        return {percent, hit ? truncated((percent + 100) / 2) : position};
    }
    if (identifier == "patternCropBlur") {
        const double percent = snapped(100 * p, {25, 50, 100}, &hit);
        return {percent, hit ? truncated(percent) : position};
    }
    if (unit == "°") {
        double angle = (2 * p - 1) * 90;
        // Position 74 gives 43.2°, which is within 5 of 45, so 0.5 is stored and the slider moves
        // to 75.
        const double nearest = std::round(angle / 45) * 45;
        if (std::fabs(angle - nearest) < 5) {
            angle = nearest;
            hit = true;
        }
        const double v = angle / 90;
        return {v, hit ? truncated((v + 1) * 50) : position};
    }
    if (unit == "%") {
        const double percent = snapped(100 * p, {25, 50, 100}, &hit);
        return {percent / 100, hit ? truncated(percent) : position};
    }
    return {p, position};
}

// Crop settings hold percents already, so their prefix is tested before the unit, whose "%" branch
// would multiply by 100 again.
std::string SettingSliderMapping::labelForValue(double v) const {
    char text[32];
    if (identifier == "fillScale") std::snprintf(text, sizeof text, "%d%%", int(25 + 175 * v));
    else if (identifier.rfind("patternCrop", 0) == 0) std::snprintf(text, sizeof text, "%d%%", int(v));
    else if (unit == "°") std::snprintf(text, sizeof text, "%d°", int(v * 90));
    else if (unit == "%") std::snprintf(text, sizeof text, "%d%%", int(v * 100 + 1e-6));
    else std::snprintf(text, sizeof text, "%.01f", v * 100);
    return text;
}

}  // namespace lumigra
