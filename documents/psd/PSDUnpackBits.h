#pragma once

#include <cstddef>
#include <cstdint>

namespace lumigra {

// Unpacks one PackBits row of `packedCount` bytes into exactly `rowCount` bytes. False when
// the packed bytes end early or would write past the row; the no-op header -128 is skipped.
bool psdUnpackBits(const uint8_t* packed, size_t packedCount, uint8_t* row, size_t rowCount);

} // namespace lumigra
