#include "app/auxiliary/AuxiliaryPanClose.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

AuxiliaryPanClose AuxiliaryPanClose::began(double touchX, double coverCentreX, double viewWidth) {
    return {touchX, (touchX - coverCentreX) * 0.67 + viewWidth / 2};
}

double AuxiliaryPanClose::progress(double touchX) const {
    const double distance = end - start;
    // Less than a point to go is nowhere to go (and never a division by zero).
    if (!(std::abs(distance) >= 1) || !std::isfinite(touchX)) return 0;
    return std::clamp((touchX - start) / distance, 0.0, 1.0);
}

}  // namespace lumigra
