#pragma once

// The option panels of one layer: its options (opacity, hide, delete, clear, duplicate,
// flip, apply layer mask), its blend mode, and its transparency (lock transparency,
// clipping mask). Every change goes through LayerActions, so each is one undo step and
// reaches the layers panel through the document's notifications. The caller presents
// the panel it gets.

#include "canvas/layerspanel/LayerActions.h"
#include "ui/optionpanel/OptionPanelViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumigra {

struct LayerOptionPanels {
    // Presents a screen for a panel (the "Delete layer?" alert); none deletes at once.
    using PresentBlock = std::function<void(const std::shared_ptr<platform::ViewController>&)>;

    // The options of a drawing layer; for the paper, the paper panel (PaperPanels.h).
    static std::shared_ptr<OptionPanelViewController> optionsForLayer(const std::shared_ptr<Document>& document,
                                                                      const std::shared_ptr<Layer>& layer,
                                                                      PresentBlock present);
    static std::shared_ptr<OptionPanelViewController> blendModesForLayer(const std::shared_ptr<Document>& document,
                                                                         const std::shared_ptr<Layer>& layer);
    static std::shared_ptr<OptionPanelViewController> transparencyForLayer(const std::shared_ptr<Document>& document,
                                                                           const std::shared_ptr<Layer>& layer);

    // The blend modes the panel offers, in its order; a layer in another mode (from an
    // imported file) finds its own mode added at the end.
    static const std::vector<int>& offeredCompositingModes();
    // The name of any mode 0–23 ("Unknown" otherwise).
    static std::string stringFromCompositingMode(int mode);

    // Asked when the clipping mask is switched on for the first layer above the paper
    // (a mask layer must be made below it first); unset, the switch goes back off.
    static inline std::function<void(const std::shared_ptr<Layer>&)> clippingMaskInsertionRequested;
};

}  // namespace lumigra
