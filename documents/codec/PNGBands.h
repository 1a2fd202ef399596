#pragma once

// Reads a PNG a band of rows at a time, so that a layer's pixels can go to the engine
// without the whole image ever being decoded at once (a 4096 × 4096 layer is 64 MiB,
// and it would sit beside the engine's own copy until the upload is done).
//
// Only PNGs whose rows libpng hands out exactly as decodePNG gives them are read this
// way: 8-bit RGBA, not interlaced, with no gamma other than sRGB's. That is every layer
// this program writes. Others are refused before any row is read, and the caller
// decodes them whole.

#include <cstdint>
#include <functional>
#include <span>

namespace lumigra {

enum class PNGBandsResult {
    NotBanded,  // not a PNG, or one that must be decoded whole; nothing was handed out
    Read,       // every row was handed out
    Damaged,    // the data ended or failed its checks part way; some bands may have gone
};

// Whether the bytes are a PNG of this size that readPNGInBands reads (the header only).
bool pngReadsInBands(std::span<const std::uint8_t> data, int width, int height);

// Rows per band: 64 rows of a 4096-wide layer are 1 MiB.
inline constexpr int kPNGBandRows = 64;

// Reads every row and the end of the file, keeping none: true when all of it is sound.
bool checkPNGInBands(std::span<const std::uint8_t> data, int width, int height);

// The width and height must match the header (else NotBanded). `band` receives rows
// [firstRow, firstRow + rowCount), top-down, straight-alpha RGBA, width * 4 bytes each;
// the buffer is the reader's and may be changed in place.
using PNGBand = std::function<void(int firstRow, int rowCount, std::uint8_t* rows)>;
PNGBandsResult readPNGInBands(std::span<const std::uint8_t> data, int width, int height, int bandRows,
                              const PNGBand& band);

}  // namespace lumigra
