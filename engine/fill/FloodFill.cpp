#include "engine/fill/FloodFill.h"

#include <array>

#include "engine/resources/EngineLog.h"

namespace {

constexpr const char* kLogTag = "FLOOD FILL";
constexpr float kOpaqueTolerance = 0.05f;
constexpr float kTransparentTolerance = 0.07f;

struct Seed {
  int32_t x;
  int32_t y;
};

// The colour test, tabulated once per fill: whether a pixel of alpha a matches, and for each
// colour channel the range of premultiplied values c for which |seed − c / a| < tolerance.
// Evaluating the test itself for every (a, c) keeps its exact float rounding while the
// flood touches each pixel with a few compares only.
class PixelMatcher {
 public:
  PixelMatcher(uint32_t seedWord, bool transparent) : seedWord_(seedWord) {
    const float tolerance = transparent ? kTransparentTolerance : kOpaqueTolerance;
    std::array<float, 3> seedValue{};
    if (!transparent) {
      uint32_t alpha = seedWord >> 24;
      std::array<int, 3> channel{};
      for (int k = 0; k < 3; ++k) channel[k] = (seedWord >> (8 * k)) & 0xFF;
      if (alpha < 255) {
        // Partly transparent seeds are compared by their straight colour.
        float f = 255.0f / static_cast<float>(alpha);
        for (int& c : channel) c = static_cast<int>(static_cast<float>(c) * f);
      }
      for (int k = 0; k < 3; ++k) seedValue[k] = static_cast<float>(channel[k]) / 255.0f;
    }
    for (int a = 0; a < 256; ++a) {
      alphaMatches_[a] = transparent ? static_cast<float>(a) / 255.0f < tolerance : a != 0;
      for (int k = 0; k < 3; ++k) {
        Range& range = ranges_[k][a];
        if (transparent) {
          range = {0, 255};
          continue;
        }
        range = {1, 0};
        if (a == 0) continue;
        for (int c = 0; c < 256; ++c) {
          float difference = seedValue[k] - static_cast<float>(c) / static_cast<float>(a);
          if (difference < 0) difference = -difference;
          if (difference < tolerance) {
            if (range.low > range.high) range.low = c;
            range.high = c;
          }
        }
      }
    }
    seedMatches_ = compare(seedWord);
  }

  // Flat areas of the seed's own colour are the common case.
  bool matches(uint32_t word) const { return word == seedWord_ ? seedMatches_ : compare(word); }

 private:
  bool compare(uint32_t word) const {
    uint32_t a = word >> 24;
    if (!alphaMatches_[a]) return false;
    for (int k = 0; k < 3; ++k) {
      int c = static_cast<int>((word >> (8 * k)) & 0xFF);
      const Range& range = ranges_[k][a];
      if (c < range.low || c > range.high) return false;
    }
    return true;
  }

  struct Range {
    int low;
    int high;
  };
  uint32_t seedWord_;
  bool seedMatches_ = false;
  std::array<bool, 256> alphaMatches_{};
  std::array<std::array<Range, 256>, 3> ranges_{};
};

void setEmptyRect(float* rect) {
  if (!rect) return;
  rect[0] = 0;
  rect[1] = 0;
  rect[2] = -1;
  rect[3] = -1;
}

bool bufferIsUsable(const EnginePixelBuffer& buffer, int32_t x, int32_t y) {
  if (!buffer.pixels || buffer.width <= 0 || buffer.height <= 0) {
    engineLog(0, kLogTag, "Refusing to fill an empty pixel buffer\n");
    return false;
  }
  if (buffer.bytesPerPixel != 4) {
    engineLog(0, kLogTag, "Refusing to fill a buffer of %d bytes per pixel (needs 4)\n",
                  buffer.bytesPerPixel);
    return false;
  }
  if (buffer.bytesPerRow < 0 || buffer.bytesPerRow % 4 != 0 ||
      static_cast<int64_t>(buffer.bytesPerRow) < static_cast<int64_t>(buffer.width) * 4) {
    engineLog(0, kLogTag, "Refusing to fill a buffer of %d bytes per row for %d pixels\n",
                  buffer.bytesPerRow, buffer.width);
    return false;
  }
  if (x < 0 || y < 0 || x >= buffer.width || y >= buffer.height) {
    engineLog(0, kLogTag, "Refusing to fill from (%d, %d) outside a %d x %d layer\n", x, y,
                  buffer.width, buffer.height);
    return false;
  }
  return true;
}

// Grows the rectangle by two pixels on every side for the dilated ring, then keeps it on
// the layer: a negative origin moves to 0, a far side past the layer is cut back.
void growForDilation(float* rect, int32_t width, int32_t height) {
  rect[0] -= 2;
  rect[1] -= 2;
  rect[2] += 4;
  rect[3] += 4;
  if (rect[0] < 0) rect[0] = 0;
  if (rect[1] < 0) rect[1] = 0;
  if (rect[0] + rect[2] > static_cast<float>(width)) rect[2] = static_cast<float>(width) - rect[0];
  if (rect[1] + rect[3] > static_cast<float>(height)) rect[3] = static_cast<float>(height) - rect[1];
}

}  // namespace

EngineMaskWords floodFillMask(const EnginePixelBuffer& buffer, int32_t x, int32_t y,
                              float* outRect, int* outTransparent) {
  if (!bufferIsUsable(buffer, x, y)) {
    setEmptyRect(outRect);
    if (outTransparent) *outTransparent = 0;
    return {};
  }
  const int32_t width = buffer.width;
  const int32_t height = buffer.height;
  const size_t wordsPerRow = static_cast<size_t>(buffer.bytesPerRow) / 4;
  const auto* source = static_cast<const uint32_t*>(buffer.pixels);
  const uint32_t seedWord = source[static_cast<size_t>(y) * wordsPerRow + static_cast<size_t>(x)];
  const bool transparent = (seedWord >> 24) == 0;
  const PixelMatcher matcher(seedWord, transparent);

  EngineMaskWords mask(static_cast<size_t>(width) * static_cast<size_t>(height));
  int32_t minX = x, maxX = x, minY = y, maxY = y;
  std::vector<Seed> pending;
  pending.reserve(2048);
  pending.push_back({x, y});

  // Scanline fill: each popped seed is widened to its whole span, and the rows above and
  // below get one new seed per run of matching pixels, so every pixel is tested a few times.
  while (!pending.empty()) {
    const Seed seed = pending.back();
    pending.pop_back();
    const int32_t row = seed.y;
    const uint32_t* src = source + static_cast<size_t>(row) * wordsPerRow;
    uint32_t* filled = mask.data() + static_cast<size_t>(row) * static_cast<size_t>(width);
    const bool hasAbove = row > 0;
    const bool hasBelow = row < height - 1;
    const uint32_t* srcAbove = hasAbove ? src - wordsPerRow : nullptr;
    const uint32_t* srcBelow = hasBelow ? src + wordsPerRow : nullptr;
    const uint32_t* filledAbove = hasAbove ? filled - width : nullptr;
    const uint32_t* filledBelow = hasBelow ? filled + width : nullptr;

    int32_t left = seed.x;
    while (left >= 0 && filled[left] == 0 && matcher.matches(src[left])) --left;
    bool spanAbove = false;
    bool spanBelow = false;
    int32_t i = left + 1;
    for (; i < width && filled[i] == 0 && matcher.matches(src[i]); ++i) {
      filled[i] = kMaskFilled;
      if (hasAbove) {
        const bool matches = matcher.matches(srcAbove[i]);
        if (!spanAbove) {
          if (matches && filledAbove[i] == 0) {
            pending.push_back({i, row - 1});
            spanAbove = true;
          }
        } else if (!matches) {
          spanAbove = false;
        }
      }
      if (hasBelow) {
        const bool matches = matcher.matches(srcBelow[i]);
        if (!spanBelow) {
          if (matches && filledBelow[i] == 0) {
            pending.push_back({i, row + 1});
            spanBelow = true;
          }
        } else if (!matches) {
          spanBelow = false;
        }
      }
    }
    if (i > left + 1) {
      if (left + 1 < minX) minX = left + 1;
      if (i - 1 > maxX) maxX = i - 1;
      if (row < minY) minY = row;
      if (row > maxY) maxY = row;
    }
  }

  if (outRect) {
    outRect[0] = static_cast<float>(minX);
    outRect[1] = static_cast<float>(minY);
    outRect[2] = static_cast<float>(maxX - minX + 1);
    outRect[3] = static_cast<float>(maxY - minY + 1);
  }
  if (transparent) {
    mask = maskDilate(std::move(mask), width, height, 2);
    if (outRect) growForDilation(outRect, width, height);
  }
  if (outTransparent) *outTransparent = transparent ? 1 : 0;
  return mask;
}
