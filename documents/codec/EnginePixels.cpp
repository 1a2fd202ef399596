#include "documents/codec/EnginePixels.h"

#include "engine/layers/EngineLayer.h"

#include <cstring>

namespace lumigra {

RasterImage imageWithEngineLayer(EngineLayer* layer) {
    RasterImage image;
    if (!layer) return image;
    image.width = static_cast<int>(layerGetPixelWidth(layer));
    image.height = static_cast<int>(layerGetPixelHeight(layer));
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> raw(rowBytes * image.height);
    layerReadPixels(layer, 0, 0, image.width, image.height, raw.data());
    image.rgba.resize(raw.size());
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* source = raw.data() + (image.height - 1 - y) * rowBytes;
        std::uint8_t* target = image.rgba.data() + y * rowBytes;
        for (int x = 0; x < image.width; ++x) {
            unsigned a = source[x * 4 + 3];
            target[x * 4 + 3] = static_cast<std::uint8_t>(a);
            for (int c = 0; c < 3; ++c)
                target[x * 4 + c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (source[x * 4 + c] * 255u + a / 2) / a));
        }
    }
    return image;
}

void drawImageIntoEngineLayer(EngineLayer* layer, const RasterImage& source) {
    if (!layer) return;
    const int width = static_cast<int>(layerGetPixelWidth(layer));
    const int height = static_cast<int>(layerGetPixelHeight(layer));
    const RasterImage& image =
        (source.width == width && source.height == height) ? source : scaleImage(source, width, height);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> raw(rowBytes * height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = image.rgba.data() + y * rowBytes;
        std::uint8_t* to = raw.data() + (height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            unsigned a = from[x * 4 + 3];
            for (int c = 0; c < 3; ++c) to[x * 4 + c] = static_cast<std::uint8_t>((from[x * 4 + c] * a + 127) / 255);
            to[x * 4 + 3] = static_cast<std::uint8_t>(a);
        }
    }
    layerWritePixels(layer, raw.data());
}

}  // namespace lumigra
