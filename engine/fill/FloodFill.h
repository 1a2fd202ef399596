#pragma once
// Bucket fill on the CPU: the region of a layer connected to a seed pixel and close to its
// colour, returned as a mask of 32-bit words. The canvas reads the layer's pixels back,
// runs this, and paints its fill colour or pattern through the mask.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/fill/MaskAllocator.h"

// A layer's pixels as its buffer holds them: rows bottom-up (row 0 is the bottom row of the
// paper), bytesPerRow apart; each pixel one 32-bit word with alpha in the top byte and three
// colour channels, premultiplied by alpha, below it. Only 4 bytes per pixel are accepted.
struct EnginePixelBuffer {
  const void* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bytesPerRow = 0;
  int32_t bytesPerPixel = 4;
};

// width × height words, rows exactly width words apart, in the row order of the source.
using EngineMaskWords = std::vector<uint32_t, MaskAllocator<uint32_t>>;

inline constexpr uint32_t kMaskFilled = 0xFFFFFFFFu;

// Fills from (x, y), in the buffer's own row order. A filled pixel holds kMaskFilled.
// outRect (x, y, w, h floats, may be null) receives the bounding box of the filled pixels;
// outTransparent (may be null) 1 when the seed pixel is fully transparent, in which case
// the mask is grown by two pixels (see maskDilate) and outRect by two on every side,
// clipped to the buffer. Coordinates are 32-bit, so any layer size is handled.
// A buffer that is not 4 bytes per pixel, is too small for its rows, or a seed outside it
// is refused with a logged error: the result is empty and outRect the empty rectangle
// (0, 0, -1, -1).
EngineMaskWords floodFillMask(const EnginePixelBuffer& buffer, int32_t x, int32_t y,
                              float* outRect, int* outTransparent);

// Grows a mask so that a fill slides under the anti-aliased edge of the line work around it.
// Each pass gives every word below alpha 0x7F with a neighbour of alpha 0x7F or more an
// edge value (side neighbour) or a corner value (diagonal neighbour): pass 1 writes
// 0xFFFFFFFF and 0xFEFEFEFE, pass 2 0xFEFEFEFE and 0xFCFCFCFC, and so on. Takes the words
// and returns the grown array; with passes <= 0 (or a size that does not match) the input
// comes back unchanged.
EngineMaskWords maskDilate(EngineMaskWords words, int32_t width, int32_t height, int passes);
