#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// A PNG decoded for upload: RGBA with premultiplied colours, grey as alpha only, grey
// with alpha as luminance-alpha. Everything is zero (and no pixels) when the data is
// not a PNG libpng can read.
struct PngImage {
    uint32_t width = 0;
    uint32_t height = 0;
    size_t byteSize = 0;
    GLenum format = 0;
    std::vector<uint8_t> pixels;
    bool tooLarge = false;  // refused before decoding: wider than maxWidth
};

// maxWidth (0: no limit) refuses an image before its pixels are allocated; textures
// are made square, so the width decides their size.
PngImage pngDecode(const uint8_t* data, size_t length, uint32_t maxWidth = 0);

// Premultiplies one channel by alpha with rounding, as the decoder does.
inline uint8_t premultiplyChannel(uint32_t channel, uint32_t alpha) {
    uint32_t product = channel * alpha + 128;
    return static_cast<uint8_t>((product + product / 256) / 256);
}
