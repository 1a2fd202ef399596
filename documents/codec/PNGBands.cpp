#include "documents/codec/PNGBands.h"

#include "engine/textures/PngChunks.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace lumigra {

namespace {

struct MemorySource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (source->size - source->offset < length) png_error(png, "truncated");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

void quietWarning(png_structp, png_const_charp) {}
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Rows exactly as the simplified reader gives them for PNG_FORMAT_RGBA: no expansion,
// no gamma conversion. A gamma chunk without sRGB's value would be converted there.
bool rowsComeOutUnchanged(png_structp png, png_infop info) {
    if (png_get_bit_depth(png, info) != 8 || png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB_ALPHA ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        return false;
    if (png_get_valid(png, info, PNG_INFO_sRGB)) return true;
    png_fixed_point gamma = 0;
    if (!png_get_gAMA_fixed(png, info, &gamma)) return true;
    return gamma == 45455;  // sRGB's, 1 / 2.2 in PNG's fixed point
}

// The reader's state lives outside the function that calls setjmp, so nothing it
// changes is lost when libpng jumps back on an error.
struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    MemorySource source;
    std::vector<std::uint8_t> rows;
    int handedOut = 0;

    explicit Reader(std::span<const std::uint8_t> data) : source{data.data(), data.size()} {}
    ~Reader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

}  // namespace

namespace {

// Reads the header; false when the rows cannot be handed out unchanged at this size.
// Call only from the function that set the reader's jump buffer.
bool startReading(Reader& reader, int width, int height) {
    png_set_read_fn(reader.png, &reader.source, readFromMemory);
    pngSkipUnneededChunks(reader.png, reader.source.size);
    png_read_info(reader.png, reader.info);
    return rowsComeOutUnchanged(reader.png, reader.info) &&
           png_get_image_width(reader.png, reader.info) == png_uint_32(width) &&
           png_get_image_height(reader.png, reader.info) == png_uint_32(height);
}

bool createReader(Reader& reader, std::span<const std::uint8_t> data, int width, int height) {
    if (!pngChunksFitInData(data.data(), data.size()) || width <= 0 || height <= 0) return false;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!reader.png) return false;
    reader.info = png_create_info_struct(reader.png);
    return reader.info != nullptr;
}

}  // namespace

bool pngReadsInBands(std::span<const std::uint8_t> data, int width, int height) {
    Reader reader(data);
    if (!createReader(reader, data, width, height)) return false;
    if (setjmp(png_jmpbuf(reader.png))) return false;
    return startReading(reader, width, height);
}

PNGBandsResult readPNGInBands(std::span<const std::uint8_t> data, int width, int height, int bandRows,
                              const PNGBand& band) {
    Reader reader(data);
    if (bandRows <= 0 || !createReader(reader, data, width, height)) return PNGBandsResult::NotBanded;
    if (setjmp(png_jmpbuf(reader.png)))
        return reader.handedOut > 0 ? PNGBandsResult::Damaged : PNGBandsResult::NotBanded;
    if (!startReading(reader, width, height)) return PNGBandsResult::NotBanded;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const int rowsPerBand = std::min(bandRows, height);
    reader.rows.resize(rowBytes * static_cast<std::size_t>(rowsPerBand));
    for (int first = 0; first < height; first += rowsPerBand) {
        const int count = std::min(rowsPerBand, height - first);
        for (int row = 0; row < count; ++row) png_read_row(reader.png, reader.rows.data() + row * rowBytes, nullptr);
        // A band handed out counts as pixels gone, so a later error is damage, not a refusal.
        reader.handedOut += count;
        band(first, count, reader.rows.data());
    }
    // The data after the last row is checked too (the image's checksums and its end).
    png_read_end(reader.png, nullptr);
    return PNGBandsResult::Read;
}

bool checkPNGInBands(std::span<const std::uint8_t> data, int width, int height) {
    return readPNGInBands(data, width, height, kPNGBandRows, [](int, int, std::uint8_t*) {}) == PNGBandsResult::Read;
}

}  // namespace lumigra
