#pragma once

// Where a preference slider may stop: inside its own range, and at least 0.05 away from
// the preferences it names as its neighbours (a minimum below a maximum). Bounds that
// come out of the slider's range (a neighbour at 0 gives −0.05) are held to the range.

namespace lumigra {

class Preference;

inline constexpr double kMinimumSegmentSize = 0.05;

// The position the slider settles at for a position the user dragged it to.
double constrainedSliderPosition(double position, const Preference& preference);

}  // namespace lumigra
