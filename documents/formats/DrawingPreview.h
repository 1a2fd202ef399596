#pragma once

// A drawing's preview (JPEG) and thumbnail (PNG, at most 512 pixels wide, and its image),
// made from one flattened picture of the drawing.

#include "documents/codec/RasterImage.h"
#include "documents/model/SharedBytes.h"

#include <memory>

namespace lumigra {

struct DrawingPreview {
    SharedBytes preview;
    SharedBytes thumbnail;
    std::shared_ptr<const RasterImage> thumbnailImage;

    static DrawingPreview withImage(const RasterImage& image);
};

}  // namespace lumigra
