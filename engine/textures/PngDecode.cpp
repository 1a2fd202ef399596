/*
 * Decodes a PNG in memory into 8-bit pixels for GL. Signature and chunk lengths are checked first,
 * then libpng pulls its bytes through MemoryReader. An error inside libpng jumps back to the
 * setjmp in pngDecode, which frees libpng's structures and returns an empty image. Transforms must
 * be set after the info is read and before png_read_update_info, because the sizes asked for later
 * describe the converted rows.
 */
#include "engine/textures/PngDecode.h"

#include "engine/textures/PngChunks.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

struct MemoryReader {
    const uint8_t* data;
    size_t length;
    size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // offset never exceeds length, so the subtraction cannot wrap. png_error does not return, so
    // the copy runs only when enough bytes remain.
    if (count > reader->length - reader->offset) png_error(png, "read past the end of the data");
    std::memcpy(out, reader->data + reader->offset, count);
    reader->offset += count;
}

void ignoreWarning(png_structp, png_const_charp) {}

// Damaged files are reported by the caller; libpng's own message would only be noise.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

}  // namespace

PngImage pngDecode(const uint8_t* data, size_t length, uint32_t maxWidth) {
    if (!data || length < 8 || png_sig_cmp(data, 0, 8) || !pngChunksFitInData(data, length)) return {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, ignoreWarning);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return {};
    }
    // These objects are declared before setjmp so that a jump back does not skip their
    // destructors.
    PngImage image;
    std::vector<png_bytep> rows;
    MemoryReader reader{data, length, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    png_set_read_fn(png, &reader, readFromMemory);
    pngSkipUnneededChunks(png, length);
    png_read_info(png, info);

    // The refusal carries the real size and tooLarge, which lets a caller tell it from a damaged
    // file.
    if (maxWidth && png_get_image_width(png, info) > maxWidth) {
        PngImage refused;
        refused.width = png_get_image_width(png, info);
        refused.height = png_get_image_height(png, info);
        refused.tooLarge = true;
        png_destroy_read_struct(&png, &info, nullptr);
        return refused;
    }
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    // Gives pixels without alpha an opaque fourth byte, so RGB and palette images both end up as
    // RGBA.
    if (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    if (bitDepth < 8) png_set_packing(png);
    if (bitDepth == 16) png_set_strip_16(png);
    png_read_update_info(png, info);

    image.width = png_get_image_width(png, info);
    image.height = png_get_image_height(png, info);
    size_t rowBytes = png_get_rowbytes(png, info);
    int channels = png_get_channels(png, info);
    switch (channels) {
    case 4: image.format = GL_RGBA; break;
    case 1: image.format = GL_ALPHA; break;
    case 2: image.format = GL_LUMINANCE_ALPHA; break;
    default: image.format = 0; break;
    }
    image.byteSize = rowBytes * image.height;
    image.pixels.resize(image.byteSize);
    rows.resize(image.height);
    // The row pointers lead into pixels, which must not be resized until reading is over.
    for (uint32_t y = 0; y < image.height; ++y) rows[y] = image.pixels.data() + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    if (image.format == GL_RGBA) {
        for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
            uint8_t* p = &image.pixels[i];
            uint32_t alpha = p[3];
            // Opaque pixels would not change. For the rest, a channel of 200 at alpha 128 becomes
            // 100, and alpha 0 clears the colour.
            if (alpha == 255) continue;
            for (int c = 0; c < 3; ++c) p[c] = alpha ? premultiplyChannel(p[c], alpha) : 0;
        }
    }
    if (image.format == 0) return {};
    return image;
}
