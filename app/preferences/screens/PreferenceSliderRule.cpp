/*
 * Settles a dragged position within limits worked out afresh from the neighbours' current values.
 */
#include "app/preferences/screens/PreferenceSliderRule.h"

#include "app/preferences/Preferences.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

double constrainedSliderPosition(double position, const Preference& preference) {
    const double low = preference.minimum(), high = preference.maximum();
    auto neighbour = [](const std::optional<std::string>& identifier) -> std::optional<double> {
        if (!identifier) return std::nullopt;
        auto other = Preference::preferenceWithIdentifier(*identifier);
        if (!other) return std::nullopt;
        auto number = other->value().numberAsDouble();
        return number ? number : std::nullopt;
    };
    double lower = low, upper = high;
    // In a 0 to 1 range, a neighbour at 0.3 gives a lower limit of 0.35, and one at 0.98 gives 1,
    // not 1.03. A missing or non-numeric neighbour sets no limit.
    if (auto v = neighbour(preference.greaterThanIdentifier())) lower = std::clamp(*v + kMinimumSegmentSize, low, high);
    if (auto v = neighbour(preference.lessThanIdentifier())) upper = std::clamp(*v - kMinimumSegmentSize, low, high);
    // NaN fails both comparisons below and would be returned as it is.
    if (std::isnan(position)) position = lower;
    if (position < lower) return lower;
    if (position > upper) return upper;
    return position;
}

}  // namespace lumigra
