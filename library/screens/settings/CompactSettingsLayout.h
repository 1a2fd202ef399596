#pragma once

// The choice strips of the settings screens on a narrow window: one row of 4:3 items
// paging sideways.

#include "ui/layouts/GridLayout.h"

namespace lumigra::library {

class CompactSettingsLayout : public GridLayout {
public:
    static std::shared_ptr<CompactSettingsLayout> make() { return std::make_shared<CompactSettingsLayout>(); }
    CompactSettingsLayout() { scrollDirection = platform::ScrollDirection::Horizontal; }

    unsigned long lineCount() const override { return 1; }
    double aspectRatio() const override { return 4.0 / 3.0; }
    double minimumLineSpacing() const override { return 35; }
    double minimumInteritemSpacing() const override { return 35; }
    platform::EdgeInsets sectionInset() const override { return {8, 50, 8, 50}; }
};

}  // namespace lumigra::library
