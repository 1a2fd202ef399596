#include "library/screens/settings/IPadSettingsLayout.h"

#include <cmath>

namespace lumigra::library {

IPadSettingsLayout::Fit IPadSettingsLayout::fitFor(double height, double width) {
    constexpr double spacing = 35, sideInsets = 100, aspect = 4.0 / 3.0;
    // A tall strip starts with two rows of three; a short one with one row, of four
    // items once the screen is wide enough.
    long rows = height > 350 ? 2 : 1;
    long columns = height > 350 || width < 1024 ? 3 : 4;
    Fit fit;
    double room = 0;
    // More columns make smaller items; past four, a row goes instead. The last try
    // stands even when it does not fit.
    while (rows > 0) {
        fit.rows = static_cast<unsigned long>(rows);
        fit.columns = static_cast<unsigned long>(columns);
        const double itemWidth = (width - (double(columns - 1) * spacing + sideInsets)) / double(columns);
        const double itemHeight = itemWidth / aspect;
        room = std::floor(height - (double(rows) * itemHeight + double(rows - 1) * spacing));
        if (room >= 0) break;
        if (columns < 4) ++columns;
        else --rows;
    }
    fit.inset.left = fit.inset.right = 50;
    if (room > 20) {
        fit.inset.top = 10;
        fit.inset.bottom = room - 10;
    } else {
        fit.inset.top = fit.inset.bottom = room / 2;
    }
    return fit;
}

void IPadSettingsLayout::prepareLayout() {
    if (auto view = collectionView()) {
        // The strip spans the screen, so the screen's width is the strip's.
        const auto fit = fitFor(view->bounds().height(), view->bounds().width());
        lineCount_ = fit.rows;
        inset_ = fit.inset;
    }
    GridLayout::prepareLayout();
}

}  // namespace lumigra::library
