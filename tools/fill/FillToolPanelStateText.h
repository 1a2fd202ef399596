#pragma once

// The texts of the fill panel: one row per font, its title written in that font. A tap
// makes the text the tool and opens the text overlay (or, when it is open, restyles it).

#include "tools/fill/FillToolPanelState.h"

namespace lumigra {

class FillToolPanelStateText : public FillToolPanelState {
public:
    static constexpr double kFontSize = 25, kMinimumInterPageSpacing = 80;
    std::string title() const override { return "Text"; }
    FillChooserItemMetrics itemMetrics() const override;
    void enterFrom(FillToolPanelState* previous) override;
    void exitTo(FillToolPanelState* next) override;
    std::shared_ptr<platform::CollectionViewCell> cellForItem(platform::CollectionView& list, IndexPath path) override;
    void didSelectItem(platform::CollectionView& list, IndexPath path) override;
};

}  // namespace lumigra
