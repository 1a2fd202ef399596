#pragma once

// The option panels of one layer: its options (opacity, hide, delete, transform, duplicate,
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
    // The title of an offered mode ("Unknown" for any other): what analytics call it.
    static std::string stringFromCompositingMode(int mode);
    // The title of a mode's row: an imported mode outside the offered ones keeps the
    // name it has in such files.
    static std::string rowTitleForCompositingMode(int mode);

    // While a slider is held the panel's container (and, asked, the screen behind it)
    // fades out so that the canvas shows through; it comes back on release.
    static void fadeWhileTracking(OptionPanelViewController& panel, bool tracking, bool fadeScreenBehind);

    // Transform, once the options have closed: the canvas screen lifts the layer as the
    // floating sticker and shows the sticker bar. Unset, the layer is lifted alone.
    static inline std::function<void(const std::shared_ptr<Layer>&)> transformRequested;
    // An action the layer refuses (Transform on an empty layer), shown on the canvas.
    static inline std::function<void(const std::string& title, const std::string& message)> refusalRequested;

    // Asked when the clipping mask is switched on for the first layer above the paper
    // (a mask layer must be made below it first); unset, the switch goes back off.
    static inline std::function<void(const std::shared_ptr<Layer>&)> clippingMaskInsertionRequested;
};

}  // namespace lumigra
