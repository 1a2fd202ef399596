#pragma once

// Reading a drawing file without opening it as a document: the library's previews and
// thumbnails, and the layer-by-layer walk of exports. Works on the native package and
// the zipped file alike; other formats have nothing to offer here.

#include "documents/codec/RasterImage.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

// The properties and entries of a drawing's package, read from a folder or a zipped file.
class UnopenedPackage {
public:
    // Nothing when the file is not one of our drawings or its properties cannot be read.
    static std::optional<UnopenedPackage> read(const std::filesystem::path& url);

    const platform::Dictionary& properties() const { return properties_; }
    // The bytes of a package entry ("Layer~1.png", "QuickLook/Thumbnail.png"); entries
    // outside the package (absolute, "..") are refused.
    std::optional<std::vector<std::uint8_t>> entry(const std::string& path) const;
    // The decoded image of an entry, or nothing.
    std::optional<RasterImage> image(const std::string& path) const;

private:
    platform::Dictionary properties_;
    std::function<std::optional<std::vector<std::uint8_t>>(const std::vector<std::string>&)> read_;
};

struct UnopenedLayerBegin {
    double width = 0;
    double height = 0;
    double dpi = 240;
    unsigned layerCount = 0;
    unsigned layerIndex = 0;
};
using UnopenedBeginHandler = std::function<void(const UnopenedLayerBegin&)>;
// The layer's image (none when it has no readable one), hidden flag, compositing mode and
// opacity 0–1.
using UnopenedLayerHandler = std::function<void(const RasterImage* image, bool hidden, int compositingMode, float opacity)>;

// The flattened drawing (layer 0 left out when `hideFirstLayer`), drawn at the paper size
// with each layer's blend and opacity; nothing when no layer image can be read.
std::optional<RasterImage> previewImageForDocumentAtURL(const std::filesystem::path& url, bool hideFirstLayer = false);
std::optional<RasterImage> previewImageWithTransparentBackgroundForDocumentAtURL(const std::filesystem::path& url);
// The open document's thumbnail, else the file's stored one.
std::optional<RasterImage> thumbnailImageForDocumentAtURL(const std::filesystem::path& url);
// Hands every layer in stored order to `layer`, after one call of `begin` with the size
// (taken from the first layer image when the paper does not say); false without a layer
// handler or readable properties.
bool enumerateLayersForDocumentAtURL(const std::filesystem::path& url, const UnopenedBeginHandler& begin,
                                     const UnopenedLayerHandler& layer, const std::function<void()>& end);

}  // namespace lumigra
