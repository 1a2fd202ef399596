/*
 * Recognises PNG, JPEG and TIFF data by its first bytes, reads the size and decodes it to a
 * straight-alpha RasterImage. decodeImageFile goes in that order, so an image beyond the drawing
 * limits is refused before its pixels are decoded. PNG and JPEG go to their own decoders; TIFF is
 * handled here, with libtiff reading the caller's bytes through callbacks over a MemoryCursor.
 * Failures come back as empty optionals, to which decodeImageFile adds a reason.
 */
#include "documents/codec/ImageFile.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace lumigra {

namespace {

// libtiff reads from memory through client callbacks over this cursor.
struct MemoryCursor {
    // A view, not a copy: the caller's bytes must outlive the TIFF handle that reads them.
    std::span<const std::uint8_t> data;
    toff_t offset = 0;
};

tsize_t readMemory(thandle_t handle, tdata_t buffer, tsize_t size) {
    auto* cursor = static_cast<MemoryCursor*>(handle);
    // A seek may leave the offset past the end; stopping here also keeps the subtraction below
    // from wrapping. Near the end the read is short: at offset 90 of 100 bytes, a request for 20
    // copies 10.
    if (cursor->offset >= cursor->data.size()) return 0;
    const auto count = std::min<toff_t>(static_cast<toff_t>(size), cursor->data.size() - cursor->offset);
    std::memcpy(buffer, cursor->data.data() + cursor->offset, count);
    cursor->offset += count;
    return static_cast<tsize_t>(count);
}
tsize_t writeNothing(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t seekMemory(thandle_t handle, toff_t offset, int whence) {
    auto* cursor = static_cast<MemoryCursor*>(handle);
    toff_t base = whence == SEEK_CUR ? cursor->offset : whence == SEEK_END ? cursor->data.size() : 0;
    // toff_t is unsigned, so a negative step arrives as a huge value and the sum wraps to the
    // right place: from 100, a step of -10 gives 90.
    cursor->offset = base + offset;
    return cursor->offset;
}
int closeNothing(thandle_t) { return 0; }
toff_t sizeOfMemory(thandle_t handle) { return static_cast<MemoryCursor*>(handle)->data.size(); }
// Returning 0 says the data cannot be mapped, so libtiff keeps to readMemory; the "m" in the open
// mode turns mapping off too.
int mapNothing(thandle_t, tdata_t*, toff_t*) { return 0; }
void unmapNothing(thandle_t, tdata_t, toff_t) {}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// libtiff reports problems on stderr by default; its failures come back as results.
void silenceTiff() {
    // The handlers are global to libtiff, and the static initialiser sets them just once, even
    // when several threads open files.
    static const bool once = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)once;
}

// The handle keeps a pointer to the cursor, so callers declare the cursor first and it is
// destroyed last.
TiffHandle openTiff(MemoryCursor& cursor) {
    silenceTiff();
    return TiffHandle(TIFFClientOpen("memory", "rm", &cursor, readMemory, writeNothing, seekMemory, closeNothing,
                                     sizeOfMemory, mapNothing, unmapNothing));
}

}  // namespace

std::string drawingLimitsReason(long long width, long long height) {
    static_assert(kMaximumDrawingSide == 8000 && kMaximumDrawingPixels == 16777216, "the words below name the limits");
    return "it is " + std::to_string(width) + " × " + std::to_string(height) +
           " pixels; a drawing holds at most 8000 pixels a side and 16,777,216 pixels in all";
}

// Each test checks the length before it indexes, so short or empty data ends as unknown.
ImageFileKind imageFileKind(std::span<const std::uint8_t> data) {
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data.size() >= 8 && std::memcmp(data.data(), png, 8) == 0) return ImageFileKind::png;
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFileKind::jpeg;
    if (data.size() >= 4 && ((data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) && data[3] == 0) ||
                             (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && (data[3] == 42 || data[3] == 43))))
        return ImageFileKind::tiff;
    return ImageFileKind::unknown;
}

std::optional<std::pair<int, int>> imageFileSize(std::span<const std::uint8_t> data) {
    switch (imageFileKind(data)) {
    case ImageFileKind::png: return pngSize(data);
    case ImageFileKind::jpeg: return jpegSize(data);
    case ImageFileKind::tiff: {
        MemoryCursor cursor{data};
        auto tiff = openTiff(cursor);
        if (!tiff) return std::nullopt;
        std::uint32_t width = 0, height = 0;
        if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height))
            return std::nullopt;
        // Sizes beyond int are reported as the largest int instead of turning negative in the
        // cast; the limits check then refuses them.
        if (width > INT32_MAX || height > INT32_MAX) return std::pair{INT32_MAX, INT32_MAX};
        return std::pair{static_cast<int>(width), static_cast<int>(height)};
    }
    case ImageFileKind::unknown: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<RasterImage> decodeTIFF(std::span<const std::uint8_t> data) {
    MemoryCursor cursor{data};
    auto tiff = openTiff(cursor);
    if (!tiff) return std::nullopt;
    std::uint32_t width = 0, height = 0;
    // Checked before the buffers are allocated: at the limit of 16,777,216 pixels, the raster and
    // the image take 64 MiB each.
    if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) ||
        !isWithinDrawingLimits(width, height))
        return std::nullopt;
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
    // Top-left orientation gives the rows top-down, as RasterImage holds them. The final 0 lets
    // libtiff carry on past decoding errors, so a partly damaged file can still give an image.
    if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 0)) return std::nullopt;
    RasterImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgba.resize(raster.size() * 4);
    for (std::size_t i = 0; i < raster.size(); ++i) {
        // libtiff hands back premultiplied ABGR words: straighten them.
        const std::uint32_t p = raster[i];
        const std::uint8_t a = static_cast<std::uint8_t>(TIFFGetA(p));
        std::uint8_t* out = image.rgba.data() + i * 4;
        const std::uint32_t rgb[3] = {TIFFGetR(p), TIFFGetG(p), TIFFGetB(p)};
        // Divides the alpha back out, rounding to nearest: 64 at alpha 128 gives (16320 + 64) /
        // 128 = 128. The cap holds a colour larger than its alpha at 255, and alpha 0 gives black
        // instead of a division by zero.
        for (int c = 0; c < 3; ++c)
            out[c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (rgb[c] * 255 + a / 2) / a));
        out[3] = a;
    }
    return image;
}

ImageFileResult decodeImageFile(std::span<const std::uint8_t> data) {
    auto size = imageFileSize(data);
    // Also the answer when the signature is known but no size can be read.
    if (!size) return {std::nullopt, "not a PNG, JPEG or TIFF image"};
    if (!isWithinDrawingLimits(size->first, size->second))
        return {std::nullopt, drawingLimitsReason(size->first, size->second)};
    std::optional<RasterImage> image;
    switch (imageFileKind(data)) {
    case ImageFileKind::png: image = decodePNG(data); break;
    case ImageFileKind::jpeg: image = decodeJPEG(data); break;
    case ImageFileKind::tiff: image = decodeTIFF(data); break;
    // Not reached, since unknown data has no size and returned above; it keeps the switch
    // complete.
    case ImageFileKind::unknown: break;
    }
    if (!image) return {std::nullopt, "the image data is damaged"};
    return {std::move(image), {}};
}

}  // namespace lumigra
