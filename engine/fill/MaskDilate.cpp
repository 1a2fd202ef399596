#include "engine/fill/FloodFill.h"

#include <algorithm>

namespace {

// Alpha of at least 0x7F: a covered word that the ring grows from.
inline bool covered(uint32_t word) { return word > 0x7EFFFFFFu; }

inline uint32_t repeatedByte(uint32_t byte) { return (byte & 0xFFu) * 0x01010101u; }

// One row of coverage flags with a zero flag on either side, so neighbour lookups need no
// bounds tests; a missing row above or below the array is all zeros.
void coverageRow(const uint32_t* words, int32_t width, std::vector<uint8_t>& flags) {
  flags[0] = 0;
  flags[static_cast<size_t>(width) + 1] = 0;
  if (!words) {
    std::fill(flags.begin(), flags.end(), 0);
    return;
  }
  for (int32_t x = 0; x < width; ++x) flags[static_cast<size_t>(x) + 1] = covered(words[x]);
}

// Works in place: a row is rewritten only after the coverage of its own and the next row
// was taken, and the row above is read through its flags alone.
void dilateOnce(EngineMaskWords& words, int32_t width, int32_t height, uint32_t edge,
                uint32_t corner) {
  const size_t w = static_cast<size_t>(width);
  std::vector<uint8_t> above(w + 2), here(w + 2), below(w + 2);
  coverageRow(nullptr, width, above);
  coverageRow(words.data(), width, here);
  for (int32_t y = 0; y < height; ++y) {
    uint32_t* row = words.data() + static_cast<size_t>(y) * w;
    coverageRow(y < height - 1 ? row + w : nullptr, width, below);
    for (size_t x = 0; x < w; ++x) {
      // Flag index x + 1 is this column; covered words stay. Side neighbours give the edge
      // value and diagonal ones the corner value; the first covered neighbour in the order
      // above, below, left, above-left, below-left, right, above-right, below-right decides.
      if (here[x + 1]) continue;
      uint32_t value = row[x];
      if (above[x + 1] | below[x + 1] | here[x]) value = edge;
      else if (above[x] | below[x]) value = corner;
      else if (here[x + 2]) value = edge;
      else if (above[x + 2] | below[x + 2]) value = corner;
      row[x] = value;
    }
    above.swap(here);
    here.swap(below);
  }
}

}  // namespace

EngineMaskWords maskDilate(EngineMaskWords words, int32_t width, int32_t height, int passes) {
  if (passes <= 0 || width <= 0 || height <= 0 ||
      words.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    return words;
  }
  uint32_t edgeByte = 0xFF;
  uint32_t cornerShifted = 0x1FE;
  for (int pass = 1; pass <= passes; ++pass) {
    const uint32_t cornerByte = cornerShifted & 0xFF;
    dilateOnce(words, width, height, repeatedByte(edgeByte), repeatedByte(cornerByte));
    edgeByte = cornerByte;
    cornerShifted <<= 1;
  }
  return words;
}
