#pragma once

// Plain image files (PNG, JPEG, TIFF) as other programs write them: sized from their
// headers first, so an image beyond the drawing limits is refused before any pixel is
// allocated.

#include "documents/codec/DrawingLimits.h"
#include "documents/codec/RasterImage.h"

#include <optional>
#include <span>
#include <string>
#include <utility>

namespace lumigra {

// Why a picture of this size is refused, for the user: "it is W × H pixels; …". Every
// refusal of a too large picture says this, whichever way the picture came.
std::string drawingLimitsReason(long long width, long long height);

enum class ImageFileKind { png, jpeg, tiff, unknown };
ImageFileKind imageFileKind(std::span<const std::uint8_t> data);

// Width and height from the header; nothing when the bytes are not an image we read.
std::optional<std::pair<int, int>> imageFileSize(std::span<const std::uint8_t> data);

// Straight RGBA, rows top to bottom (libtiff's RGBA reader: any depth, photometric and
// compression it knows; the first directory only).
std::optional<RasterImage> decodeTIFF(std::span<const std::uint8_t> data);

struct ImageFileResult {
    std::optional<RasterImage> image;
    std::string reason;  // why there is none
};
// Decodes a PNG, JPEG or TIFF within the drawing limits.
ImageFileResult decodeImageFile(std::span<const std::uint8_t> data);

}  // namespace lumigra
