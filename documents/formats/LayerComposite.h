#pragma once

// The drawing flattened without a canvas: layer images drawn bottom first with their
// compositing modes, opacities and clipping groups, as the canvas composes them. The
// previews of unopened drawings and of drawings saved before they were ever shown are
// made this way.

#include "documents/codec/RasterImage.h"
#include "documents/psd/PSDComposite.h"

#include <cstddef>
#include <optional>

namespace lumigra {

struct CompositeLayerLook {
    bool hidden = false;
    bool grouped = false;  // clipped to the nearest layer below that is not
    int compositingMode = 0;
    float opacity = 1;  // 0–1
};

class LayerComposite {
public:
    // A transparent composite of the given size.
    LayerComposite(int width, int height);
    // A composite that takes its size from the first layer image given to it.
    LayerComposite() = default;

    // The layer at `position` (the paper is 0), bottom first; its image is none when it
    // has no contents. A hidden layer is not drawn, but its image is needed when the layer
    // above is clipped to it (see `isNeeded`).
    void add(std::size_t position, const RasterImage* image, const CompositeLayerLook& look);
    // Whether `add` needs the image of a layer: a visible one, or the base of a clipped
    // layer above it.
    static bool isNeeded(std::size_t position, const CompositeLayerLook& look, bool nextIsGrouped);

    // The composite; nothing when no layer was drawn.
    std::optional<RasterImage> image() &&;

private:
    bool ensureCanvas(const RasterImage* image);

    std::optional<RasterImage> canvas_;
    std::optional<PSDClippingBase> base_;
    bool haveBase_ = false;
    bool drewAny_ = false;
};

}  // namespace lumigra
