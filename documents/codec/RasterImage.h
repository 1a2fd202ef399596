#pragma once

// The pixels a document holds between files and the engine: 8-bit RGBA, colours not
// premultiplied, rows top-down. PNG and JPEG go through libpng and libjpeg here and
// nowhere else in the documents.

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace lumigra {

// An allocator whose vectors leave new elements uninitialised when they grow by
// resize(n): a decoder that writes every pixel pays no pass of zeros first (a layer is
// 12 MB). resize(n, value) and assign(n, value) still fill.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using PixelBuffer = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

struct RasterImage {
    int width = 0;
    int height = 0;
    PixelBuffer rgba;  // width * height * 4

    static RasterImage filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                              std::uint8_t a = 255);
    bool isEmpty() const { return width <= 0 || height <= 0; }
    std::uint8_t* pixel(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* pixel(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
    // True when every pixel is fully transparent.
    bool isFullyTransparent() const;
};

// nullopt when the bytes are not a PNG libpng can read, it reports damage, or the image
// is larger than a drawing (DrawingLimits.h), checked before any pixel is allocated.
std::optional<RasterImage> decodePNG(std::span<const std::uint8_t> data);
// Empty when encoding fails.
std::vector<std::uint8_t> encodePNG(const RasterImage& image);
// Only the header: width and height, without decoding pixels.
std::optional<std::pair<int, int>> pngSize(std::span<const std::uint8_t> data);

// Quality 0-1 as the platform's JPEG representation takes it. Alpha is dropped over
// white, the way a flattened preview is shown.
std::vector<std::uint8_t> encodeJPEG(const RasterImage& image, double quality);
std::optional<RasterImage> decodeJPEG(std::span<const std::uint8_t> data);
// Only the header: width and height, without decoding pixels.
std::optional<std::pair<int, int>> jpegSize(std::span<const std::uint8_t> data);
// PNG or JPEG, by the bytes' signature.
std::optional<RasterImage> decodeImage(std::span<const std::uint8_t> data);

// Box-filtered (area-averaging) resampling to a new size, in premultiplied space so
// transparent edges do not darken.
RasterImage scaleImage(const RasterImage& image, int width, int height);

}  // namespace lumigra
