#pragma once

// A drawing package made for the library's screens: properties, and a stored preview
// and thumbnail of one solid colour (no usable preview when the size is 0).

#include "documents/codec/RasterImage.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace lumigra::testing {

inline std::filesystem::path makePreviewDrawing(const std::filesystem::path& package, int width, int height,
                                                std::uint8_t red, std::uint8_t green = 40, std::uint8_t blue = 200) {
    namespace fs = std::filesystem;
    fs::create_directories(package / "QuickLook");
    std::ofstream(package / "Properties.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Version</key><string>2.1</string>"
           "<key>Layers</key><array/></dict></plist>";
    std::string jpeg, png;
    if (width > 0) {
        const auto picture = RasterImage::filled(width, height, red, green, blue);
        const auto jpegBytes = encodeJPEG(picture, 0.9);
        jpeg.assign(jpegBytes.begin(), jpegBytes.end());
        const auto thumbnail = encodePNG(scaleImage(picture, std::max(1, width / 4), std::max(1, height / 4)));
        png.assign(thumbnail.begin(), thumbnail.end());
    }
    std::ofstream(package / "QuickLook" / "Preview.jpg", std::ios::binary) << jpeg;
    if (!png.empty()) std::ofstream(package / "QuickLook" / "Thumbnail.png", std::ios::binary) << png;
    return package;
}

}  // namespace lumigra::testing
