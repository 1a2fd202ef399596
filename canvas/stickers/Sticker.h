#pragma once

// A request to place a picture on the canvas as the floating sticker: imports, drops
// and shapes make one and hand it to the canvas screen, which places it at once or,
// while the drawing has no canvas yet, after the next tool load.

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <memory>

namespace lumigra {

class Sticker {
public:
    // Centre and size zero: the engine's own placement (fitted, centred on the paper).
    static std::shared_ptr<Sticker> stickerWithImage(platform::Image image, bool wantsLayer);
    static std::shared_ptr<Sticker> stickerWithImage(platform::Image image, platform::Point center, platform::Size size,
                                                     bool wantsLayer);
    static std::shared_ptr<Sticker> stickerWithImage(platform::Image image, platform::Point center, platform::Size size,
                                                     bool colored, bool wantsLayer);

    const platform::Image& image() const { return image_; }
    // Points in the canvas view.
    platform::Point center() const { return center_; }
    // Points; zero keeps the engine's placement.
    platform::Size size() const { return size_; }
    bool hasSize() const { return size_.width != 0 || size_.height != 0; }
    // Tinted with the current tool colour (shapes).
    bool isColored() const { return colored_; }
    // A new layer above the current one receives the sticker.
    bool wantsLayer() const { return wantsLayer_; }

private:
    Sticker() = default;
    platform::Image image_;
    platform::Point center_;
    platform::Size size_;
    bool colored_ = false;
    bool wantsLayer_ = false;
};

}  // namespace lumigra
