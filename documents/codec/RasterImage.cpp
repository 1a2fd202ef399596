/*
 * Turns PNG and JPEG bytes into RasterImage pixels and back, reads sizes from headers alone, and
 * resamples. decodeImage picks the decoder by signature; both decoders check the drawing limits
 * between reading the header and sizing the pixel buffer. Decoders report failure as nullopt,
 * encoders as an empty vector. PNG pixels go through libpng's simplified calls, which return a
 * status. libjpeg reports fatal errors through a callback that must not return, so each JPEG
 * function owns a JpegErrorManager and sets its jump point before it creates the libjpeg object.
 */
#include "documents/codec/RasterImage.h"

#include "documents/codec/DrawingLimits.h"
#include "engine/textures/PngChunks.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <csetjmp>

#include <jpeglib.h>

namespace lumigra {

RasterImage RasterImage::filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                std::uint8_t a) {
    RasterImage image;
    // A negative side becomes 0, which gives an empty buffer instead of a huge size_t.
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    // PixelBuffer leaves the new bytes uninitialised, so the loop below has to write all four
    // channels.
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = a;
    }
    return image;
}

// Starts at byte 3 and steps by 4 to visit alpha alone. An image without pixels counts as
// transparent.
bool RasterImage::isFullyTransparent() const {
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 0) return false;
    return true;
}

std::optional<RasterImage> decodePNG(std::span<const std::uint8_t> data) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // The reader's state is freed however the decode ends, out of memory for the pixels
    // (std::bad_alloc passes through) included; freeing it twice is harmless.
    struct FreedOnExit {
        // A reference, because the read calls below store their state in the caller's png after
        // this guard is built.
        png_image& png;
        ~FreedOnExit() { png_image_free(&png); }
    } freed{png};
    // The simplified reader cannot be told to skip chunks: each must at least be there.
    if (!pngChunksFitInData(data.data(), data.size())) return std::nullopt;
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) return std::nullopt;
    // No image of ours is larger than a drawing: a header that says otherwise would have
    // the pixels allocated before the data is found wanting.
    if (!isWithinDrawingLimits(png.width, png.height)) return std::nullopt;
    // Set after the header is read, since that call fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which computes the byte count from it.
    png.format = PNG_FORMAT_RGBA;
    RasterImage image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    // The simplified reader reports a CRC error or truncated data as a failure.
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) return std::nullopt;
    return image;
}

std::optional<std::pair<int, int>> pngSize(std::span<const std::uint8_t> data) {
    // The header alone: no other chunk is read, however large it claims to be.
    auto size = pngHeaderSize(data.data(), data.size());
    if (!size) return std::nullopt;
    return std::pair{static_cast<int>(size->first), static_cast<int>(size->second)};
}

std::vector<std::uint8_t> encodePNG(const RasterImage& image) {
    if (image.isEmpty()) return {};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer this call only measures: it puts the encoded length into size for the
    // allocation below.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

namespace {

// base must stay the first member: libjpeg holds a pointer to it, and jpegErrorExit casts that
// pointer back to the whole struct to find the jump buffer.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Replaces libjpeg's default handler, which would end the process. libjpeg does not expect this to
// return, hence the jump.
void jpegErrorExit(j_common_ptr info) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    std::longjmp(manager->jump, 1);
}

void jpegSilence(j_common_ptr) {}

// One row of CMYK samples to RGBA. Files with an Adobe marker (those of print software
// and ImageMagick alike) store the inks inverted, 255 for no ink, as other readers assume.
void cmykRowToRGBA(const std::uint8_t* cmyk, int width, bool inverted, std::uint8_t* rgba) {
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* ink = cmyk + x * 4;
        // Both values become the light left over, 255 for no ink. Stored inks 55 and 127 without
        // inversion give 200 and 128, and (200 * 128 + 127) / 255 is 100; the 127 rounds to
        // nearest.
        const unsigned black = inverted ? ink[3] : 255u - ink[3];
        for (int c = 0; c < 3; ++c) {
            const unsigned colour = inverted ? ink[c] : 255u - ink[c];
            rgba[x * 4 + c] = static_cast<std::uint8_t>((colour * black + 127) / 255);
        }
        rgba[x * 4 + 3] = 255;
    }
}

}  // namespace

std::vector<std::uint8_t> encodeJPEG(const RasterImage& image, double quality) {
    if (image.isEmpty()) return {};
    jpeg_compress_struct info{};
    JpegErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegErrorExit;
    errors.base.output_message = jpegSilence;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width) * 3);
    // Reached again on any libjpeg error. It comes before jpeg_create_compress because that call
    // can fail too; the zeroed info then has nothing to destroy.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Must follow jpeg_set_defaults, which sets a quality of its own. 0.8 becomes 80, 0 becomes 1
    // and anything above 1 becomes 100.
    jpeg_set_quality(&info, std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, so the loop has no counter of its own.
    while (info.next_scanline < info.image_height) {
        const std::uint8_t* source = image.pixel(0, static_cast<int>(info.next_scanline));
        for (int x = 0; x < image.width; ++x) {
            unsigned alpha = source[x * 4 + 3];
            // Blends over white, rounding to nearest: a colour of 100 at alpha 128 gives (12800 +
            // 32385 + 127) / 255 = 177.
            for (int c = 0; c < 3; ++c)
                row[x * 3 + c] = static_cast<std::uint8_t>((source[x * 4 + c] * alpha + 255 * (255 - alpha) + 127) / 255);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer and size are final only after jpeg_finish_compress has flushed the last bytes.
    // libjpeg allocated the buffer with malloc, so it is copied out here and freed below.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

std::optional<RasterImage> decodeJPEG(std::span<const std::uint8_t> data) {
    // Every JPEG starts with FF D8, so other data is turned away before libjpeg is set up.
    if (data.size() < 3 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
    jpeg_decompress_struct info{};
    JpegErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegErrorExit;
    errors.base.output_message = jpegSilence;
    RasterImage image;
    std::vector<std::uint8_t> row;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    if (!isWithinDrawingLimits(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    // libjpeg turns YCCK into CMYK but converts neither to RGB: that is done here.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool inverted = cmyk && info.saw_Adobe_marker;
    // Belongs between jpeg_read_header, which picks a default output space, and
    // jpeg_start_decompress, which fixes the conversion.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    row.resize(static_cast<std::size_t>(image.width) * (cmyk ? 4 : 3));
    while (info.output_scanline < info.output_height) {
        // Taken before the read, which moves output_scanline on to the next row.
        int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        std::uint8_t* target = image.pixel(0, y);
        if (cmyk) {
            cmykRowToRGBA(row.data(), image.width, inverted, target);
            continue;
        }
        for (int x = 0; x < image.width; ++x) {
            std::memcpy(target + x * 4, row.data() + x * 3, 3);
            target[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

// Unlike decodeJPEG this does not apply the drawing limits, so a caller also learns the size of a
// picture that would be refused.
std::optional<std::pair<int, int>> jpegSize(std::span<const std::uint8_t> data) {
    if (data.size() < 3 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
    jpeg_decompress_struct info{};
    JpegErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegErrorExit;
    errors.base.output_message = jpegSilence;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    std::pair<int, int> size{static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
    jpeg_destroy_decompress(&info);
    return size;
}

std::optional<RasterImage> decodeImage(std::span<const std::uint8_t> data) {
    // The length test comes first because the signature check reads eight bytes. Whatever is not
    // PNG goes to decodeJPEG, which checks its own marker.
    if (data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0) return decodePNG(data);
    return decodeJPEG(data);
}

// Each output pixel averages the source rectangle it covers, weighting every source pixel by the
// overlap. From 3 wide to 2, sx is 1.5: output 0 spans 0 to 1.5 and takes source 0 with weight 1
// and source 1 with weight 0.5. When enlarging, the rectangle can lie inside a single source
// pixel, which is then simply repeated.
RasterImage scaleImage(const RasterImage& image, int width, int height) {
    RasterImage out;
    out.width = std::max(width, 0);
    out.height = std::max(height, 0);
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    if (image.isEmpty() || out.isEmpty()) return out;
    const double sx = static_cast<double>(image.width) / out.width;
    const double sy = static_cast<double>(image.height) / out.height;
    for (int y = 0; y < out.height; ++y) {
        const double y0 = y * sy, y1 = (y + 1) * sy;
        for (int x = 0; x < out.width; ++x) {
            const double x0 = x * sx, x1 = (x + 1) * sx;
            double sum[4] = {0, 0, 0, 0}, area = 0;
            // The bound by image.height matters when rounding puts y1 a hair past the last row,
            // where ceil would name a row that does not exist.
            for (int iy = static_cast<int>(y0); iy < std::min(static_cast<int>(std::ceil(y1)), image.height); ++iy) {
                const double wy = std::min<double>(iy + 1, y1) - std::max<double>(iy, y0);
                for (int ix = static_cast<int>(x0); ix < std::min(static_cast<int>(std::ceil(x1)), image.width); ++ix) {
                    const double w = wy * (std::min<double>(ix + 1, x1) - std::max<double>(ix, x0));
                    const std::uint8_t* p = image.pixel(ix, iy);
                    const double alpha = p[3] / 255.0;
                    // Colour counts in proportion to alpha, so the hidden colour of a transparent
                    // pixel adds nothing.
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * alpha * w;
                    sum[3] += p[3] * w;
                    area += w;
                }
            }
            std::uint8_t* q = out.pixel(x, y);
            // Such a pixel stays transparent black from the assign above.
            if (area <= 0) continue;
            const double alpha = sum[3] / area;
            q[3] = static_cast<std::uint8_t>(std::lround(alpha));
            // Divides the alpha back out. An opaque 255 averaged evenly with a transparent pixel
            // has alpha 127.5, and 127.5 * 255 / 127.5 restores 255. Zero alpha would divide by
            // zero, so the colour is then 0.
            for (int c = 0; c < 3; ++c)
                q[c] = alpha > 0 ? static_cast<std::uint8_t>(std::clamp(std::lround(sum[c] / area * 255.0 / alpha), 0L, 255L)) : 0;
        }
    }
    return out;
}

}  // namespace lumigra
