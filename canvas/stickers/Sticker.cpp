/*
 * Builds stickers through one complete factory: the shorter overloads forward to it with colouring
 * off, and the shortest also passes a zero centre and size, so the fields are filled in a single
 * place.
 */
#include "canvas/stickers/Sticker.h"

namespace lumigra {

std::shared_ptr<Sticker> Sticker::stickerWithImage(platform::Image image, bool wantsLayer) {
    return stickerWithImage(std::move(image), {}, {}, false, wantsLayer);
}

std::shared_ptr<Sticker> Sticker::stickerWithImage(platform::Image image, platform::Point center, platform::Size size,
                                                   bool wantsLayer) {
    return stickerWithImage(std::move(image), center, size, false, wantsLayer);
}

std::shared_ptr<Sticker> Sticker::stickerWithImage(platform::Image image, platform::Point center, platform::Size size,
                                                   bool colored, bool wantsLayer) {
    // Uses plain new because std::make_shared cannot reach the private constructor.
    auto sticker = std::shared_ptr<Sticker>(new Sticker());
    sticker->image_ = std::move(image);
    sticker->center_ = center;
    sticker->size_ = size;
    sticker->colored_ = colored;
    sticker->wantsLayer_ = wantsLayer;
    return sticker;
}

}  // namespace lumigra
