#pragma once

// The app's image helpers: the loader that lets an image descriptor (".xml") stand where
// an image file is expected; copies between images and layer pixel buffers; images whose
// pixels are computed in the background (gradients, dot screens, masked colours, pattern
// tiles, colour replacement); multi-frame images; resizing, rotating and cropping; pattern
// images from photographs.

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace lumigra {

using platform::Color;
using platform::Image;
using platform::Point;
using platform::Rect;
using platform::Size;

// Pixels as a layer holds them: 1 byte per pixel (alpha), 2 (grey and alpha, premultiplied)
// or 4 (RGBA, premultiplied); rows bytesPerRow apart, the first row the bottom one when
// bottomUp is set (as GL layers keep them).
struct PixelBufferView {
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    size_t bytesPerRow = 0;
    int bytesPerPixel = 4;
    bool bottomUp = true;

    // Rows long enough for their pixels and a known pixel size.
    bool isValid() const;
};

// Upright RGBA pixels (premultiplied, rows top down, 4 bytes per pixel) for a sticker.
struct StickerPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

struct ImageUtils {
    // Loading -----------------------------------------------------------------------------
    // An image file, or an image descriptor: an XML file whose root element names an image
    // of the "assets" folder ("file") and the pixel size to show it at ("width", "height").
    // Descriptors naming a file outside that folder are refused (null image).
    static Image imageWithContentsOfFileOrXML(const std::filesystem::path& path);
    // Every frame of the data (one for a still image), nothing for no data, no frames for
    // data that holds no image.
    static std::optional<std::vector<Image>> imagesWithData(std::optional<std::span<const uint8_t>> data, double scale = 1);
    static std::optional<std::vector<Image>> imagesWithContentsOfFile(const std::filesystem::path& path);
    // RGBA bytes (premultiplied), width x height x 4 of them, at the main screen's scale.
    static Image imageWithPixels(std::span<const uint8_t> rgba, int width, int height);
    // A 1 x 1 point image of the colour at scale 1.
    static Image imageWithColor(const std::optional<Color>& color);

    // Layer pixels ------------------------------------------------------------------------
    // The buffer's picture (rows turned top down), at scale 1. Alpha-only buffers give
    // alpha-only images; grey buffers give grey RGBA.
    static Image imageWithPixelBuffer(const PixelBufferView& pixels);
    // The drawn (non-transparent) part of the buffer, widened to at least the minimum pixel
    // size and kept inside the buffer.
    static Image imageWithPixelBuffer(const PixelBufferView& pixels, int minimumWidth, int minimumHeight);
    // Replaces the buffer's pixels with the image stretched over them, in the row order
    // imageWithPixelBuffer reads back.
    static void drawInPixelBuffer(const Image& image, const PixelBufferView& pixels);
    // The image turned upright by its orientation, at most 8000 pixels on its long side.
    static StickerPixels stickerPixels(const Image& image);

    // Generated images (pixels computed in the background) ---------------------------------
    static Image imageWithLinearGradient(Size size, const Color& color0, const Color& color1);
    static Image imageWithRadialGradient(Size size, const Color& color0, const Color& color1);
    // A halftone screen of a left-to-right ramp: dots of color1 on color0 whose area grows
    // with the ramp's darkness, ten cells across.
    static Image imageWithDots(Size size, const Color& color0, const Color& color1);
    static Image imageWithMaskedColor(const Image& image, const Color& color, const Color& background, bool inverted);
    static Image imageWithMaskedColor(const Image& image, const Color& color, bool inverted = false);
    static Image patternImageWithScale(const Image& image, float scale, float horizontalShift, float verticalShift, float blur);
    static Image imageByReplacingColor(const Image& image, const Color& from, const Color& to);

    // Transforms --------------------------------------------------------------------------
    static Image imageResizedTo(const Image& image, Size size);
    static Image imageRotatedBy(const Image& image, double radians);
    static Image imageCroppedBy(const Image& image, const Rect& rect);
    // The image with at most 512 pixels on its long side: as it is (colored) or as black
    // whose opacity follows darkness.
    static Image patternImageColored(const Image& image, bool colored);
    static Image patternImage(const Image& image) { return patternImageColored(image, false); }
    static Image coloredPatternImage(const Image& image) { return patternImageColored(image, true); }
    static Size patternSizeForImageOfSize(Size pixelSize, float scale, float blur);
    static Size patternSizeWithScale(const Image& image, float scale, float blur);

    // Drawable ----------------------------------------------------------------------------
    // The image averaged over white.
    static Color averageColor(const Image& image);
    static bool isDark(const Image& image);
    static bool isLight(const Image& image);
    static Color suggestedContrastColor(const Image& image);
    // The pressed look: grey 0.5 screened over dark images, multiplied over the rest.
    static Image highlightedDrawable(const Image& image);
};

}  // namespace lumigra
