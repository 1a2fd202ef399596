/*
 * Quantises a float raster to bytes and has libpng encode them into a ".part" file, which is
 * renamed onto the target only after both the encoding and the close succeed. writePng owns the
 * buffers and the file handle and throws on failure; encode only borrows them and reports failure
 * as false.
 */
#include "resources/generator/PngWriter.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace lumigra::generator {

namespace {
int colourType(int channels) {
    switch (channels) {
    case 1: return PNG_COLOR_TYPE_GRAY;
    case 2: return PNG_COLOR_TYPE_GRAY_ALPHA;
    case 3: return PNG_COLOR_TYPE_RGB;
    default: return PNG_COLOR_TYPE_RGBA;
    }
}
}  // namespace

namespace {
// Kept free of C++ objects: libpng reports errors by longjmp, which must not skip destructors.
bool encode(FILE* file, int width, int height, int channels, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // One test covers both allocations, since info stays null when png is null.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // An error in any libpng call below jumps back here with a nonzero value, so this must stay
    // ahead of them. png and info are not reassigned after setjmp, so the cleanup can still rely
    // on them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, width, height, 8, colourType(channels), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace

void writePng(const std::filesystem::path& path, const Raster& raster) {
    std::filesystem::create_directories(path.parent_path());
    const auto temporary = path.string() + ".part";
    std::vector<png_byte> bytes(raster.values.size());
    std::transform(raster.values.begin(), raster.values.end(), bytes.begin(), [](float v) {
        // Clamping first keeps the product within 0 to 255, so the cast cannot wrap; 0.5 gives
        // 127.5 and rounds to 128.
        return static_cast<png_byte>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    });
    std::vector<png_bytep> rows(raster.height);
    // The rows point into bytes, which must not be resized before encode returns. In an RGB raster
    // 4 pixels wide, row 2 starts at byte 24.
    for (int y = 0; y < raster.height; ++y) rows[y] = bytes.data() + std::size_t(y) * raster.width * raster.channels;

    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(temporary.c_str(), "wb"), &std::fclose);
    if (!file) throw std::runtime_error("cannot write " + temporary);
    const bool encoded = encode(file.get(), raster.width, raster.height, raster.channels, rows.data());
    // release() hands the file over so that it is not closed twice. The result matters because
    // buffered data may only reach the disk, and fail, at the close.
    const bool closed = std::fclose(file.release()) == 0;
    if (!encoded || !closed) {
        std::filesystem::remove(temporary);
        throw std::runtime_error("libpng failed writing " + path.string());
    }
    // Written beside the target and renamed, so an interrupted build never leaves half a file.
    std::filesystem::rename(temporary, path);
}

}  // namespace lumigra::generator
