#pragma once

// The choice strips of the settings screens on a wide window: 4:3 items paging
// sideways, in as many rows (two at most) and as many columns (three or four across the
// screen's width) as fit the strip's height; the height left over goes under the items
// when there is much of it, else it is shared above and below.

#include "ui/layouts/GridLayout.h"

namespace lumigra::library {

class IPadSettingsLayout : public GridLayout {
public:
    static std::shared_ptr<IPadSettingsLayout> make() { return std::make_shared<IPadSettingsLayout>(); }
    IPadSettingsLayout() { scrollDirection = platform::ScrollDirection::Horizontal; }

    // Rows and columns for a strip `height` high on a screen `width` wide, and the
    // inset they leave; what prepareLayout puts in force.
    struct Fit {
        unsigned long rows = 1, columns = 3;
        platform::EdgeInsets inset;
    };
    static Fit fitFor(double height, double width);

    unsigned long lineCount() const override { return lineCount_; }
    double aspectRatio() const override { return 4.0 / 3.0; }
    double minimumLineSpacing() const override { return 35; }
    double minimumInteritemSpacing() const override { return 35; }
    platform::EdgeInsets sectionInset() const override { return inset_; }
    void prepareLayout() override;

private:
    unsigned long lineCount_ = 1;
    platform::EdgeInsets inset_{0, 50, 0, 50};
};

}  // namespace lumigra::library
