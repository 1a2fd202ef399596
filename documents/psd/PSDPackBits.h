#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumigra {

// PackBits as PSD rows use it: every pair of equal neighbours becomes a repeat run of 2 to
// 128 bytes, literal groups hold at most 127 bytes. Appends to `out`.
void psdPackBits(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out);

// Unpacks one PackBits row of `packedCount` bytes into exactly `rowCount` bytes. False when
// the packed bytes end early or would write past the row; the no-op header -128 is skipped.
bool psdUnpackBits(const uint8_t* packed, size_t packedCount, uint8_t* row, size_t rowCount);

// The zlib stream (zlib header and trailer) of the bytes at the default level; empty for
// empty input. False when the compressor fails.
bool psdZlibDeflate(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out);

} // namespace lumigra
