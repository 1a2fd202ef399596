#pragma once

// The drawing flattened without a canvas: layer images drawn bottom first with their
// compositing modes and opacities. The previews of unopened drawings and of drawings
// saved before they were ever shown are made this way.

#include "documents/codec/RasterImage.h"

#include <optional>

namespace lumigra {

class LayerComposite {
public:
    // A transparent composite of the given size.
    LayerComposite(int width, int height);
    // A composite that takes its size from the first layer drawn into it.
    LayerComposite() = default;

    // Draws a visible layer (opacity 0–1) over what is there, scaled to the composite's size.
    void draw(const RasterImage& image, int compositingMode, float opacity);

    bool isEmpty() const { return !drewAny_; }
    // The composite; nothing when no layer was drawn.
    std::optional<RasterImage> image() const&;
    std::optional<RasterImage> image() &&;

private:
    std::optional<RasterImage> canvas_;
    bool drewAny_ = false;
};

}  // namespace lumigra
