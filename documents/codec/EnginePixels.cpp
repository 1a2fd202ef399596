#include "documents/codec/EnginePixels.h"

#include "documents/codec/PNGBands.h"
#include "engine/layers/EngineLayer.h"

#include <algorithm>
#include <cstring>

namespace lumigra {

namespace {

// Engine rows run bottom-up, an image's top-down: the same swap turns either into the other.
void flipRows(PixelBuffer& pixels, std::size_t rowBytes, int height) {
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels.begin() + std::ptrdiff_t(top * rowBytes), pixels.begin() + std::ptrdiff_t((top + 1) * rowBytes),
                         pixels.begin() + std::ptrdiff_t(bottom * rowBytes));
}

// Straight alpha to the engine's premultiplied alpha, in place.
void premultiply(std::uint8_t* pixels, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; i += 4) {
        std::uint8_t* pixel = pixels + i;
        const unsigned a = pixel[3];
        for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>((pixel[c] * a + 127) / 255);
    }
}

}  // namespace

// Both directions convert in place in the one full-size buffer they hand on: a layer of a
// large drawing is tens of megabytes, and a second copy would live as long as the first.
EnginePixelCopy copyEngineLayerPixels(EngineLayer* layer) {
    EnginePixelCopy copy;
    if (!layer) return copy;
    copy.width = static_cast<int>(layerGetPixelWidth(layer));
    copy.height = static_cast<int>(layerGetPixelHeight(layer));
    copy.rgba.resize(static_cast<std::size_t>(copy.width) * 4 * copy.height);
    layerReadPixels(layer, 0, 0, copy.width, copy.height, copy.rgba.data());
    return copy;
}

RasterImage imageWithEnginePixels(EnginePixelCopy pixels) {
    RasterImage image;
    image.width = pixels.width;
    image.height = pixels.height;
    image.rgba = std::move(pixels.rgba);
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    flipRows(image.rgba, rowBytes, image.height);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        std::uint8_t* pixel = image.rgba.data() + i;
        const unsigned a = pixel[3];
        for (int c = 0; c < 3; ++c)
            pixel[c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (pixel[c] * 255u + a / 2) / a));
    }
    return image;
}

RasterImage imageWithEngineLayer(EngineLayer* layer) { return imageWithEnginePixels(copyEngineLayerPixels(layer)); }

void drawImageIntoEngineLayer(EngineLayer* layer, RasterImage&& source) {
    if (!layer) return;
    const int width = static_cast<int>(layerGetPixelWidth(layer));
    const int height = static_cast<int>(layerGetPixelHeight(layer));
    // Taken over (or scaled and dropped), so its pixels go when the upload is done.
    RasterImage image = (source.width == width && source.height == height) ? std::move(source)
                                                                             : scaleImage(source, width, height);
    source = RasterImage{};
    premultiply(image.rgba.data(), image.rgba.size());
    flipRows(image.rgba, static_cast<std::size_t>(width) * 4, height);
    layerWritePixels(layer, image.rgba.data());
}

bool drawPNGIntoEngineLayer(EngineLayer* layer, std::span<const std::uint8_t> png) {
    if (!layer) return false;
    const int width = static_cast<int>(layerGetPixelWidth(layer));
    const int height = static_cast<int>(layerGetPixelHeight(layer));
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const auto result = readPNGInBands(png, width, height, kPNGBandRows, [&](int first, int count, std::uint8_t* rows) {
        premultiply(rows, rowBytes * static_cast<std::size_t>(count));
        // The band's rows in the engine's bottom-up order, at its place from the bottom.
        for (int top = 0, bottom = count - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(rows + top * rowBytes, rows + (top + 1) * rowBytes, rows + bottom * rowBytes);
        layerWritePixelRows(layer, height - first - count, count, rows);
    });
    return result == PNGBandsResult::Read;
}

void drawImageIntoEngineLayer(EngineLayer* layer, const RasterImage& source) {
    if (!layer) return;
    const bool sameSize = static_cast<int>(layerGetPixelWidth(layer)) == source.width &&
                          static_cast<int>(layerGetPixelHeight(layer)) == source.height;
    drawImageIntoEngineLayer(layer, sameSize ? RasterImage(source)
                                             : scaleImage(source, static_cast<int>(layerGetPixelWidth(layer)),
                                                          static_cast<int>(layerGetPixelHeight(layer))));
}

}  // namespace lumigra
