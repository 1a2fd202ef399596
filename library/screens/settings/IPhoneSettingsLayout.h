#pragma once

// The choice grid of the settings screens on a phone-sized window: two square items a
// row, scrolling down.

#include "ui/layouts/GridLayout.h"

namespace lumigra::library {

class IPhoneSettingsLayout : public GridLayout {
public:
    static std::shared_ptr<IPhoneSettingsLayout> make() { return std::make_shared<IPhoneSettingsLayout>(); }

    unsigned long lineCount() const override { return 2; }
    double aspectRatio() const override { return 1; }
    double minimumLineSpacing() const override { return 35; }
    double minimumInteritemSpacing() const override { return 35; }
    platform::EdgeInsets sectionInset() const override { return {8, 50, 8, 50}; }
};

}  // namespace lumigra::library
