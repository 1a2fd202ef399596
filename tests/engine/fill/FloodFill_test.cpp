#include "engine/fill/FloodFill.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Premultiplied word: alpha in the top byte, channels below.
constexpr uint32_t argb(uint32_t a, uint32_t c2, uint32_t c1, uint32_t c0) {
  return (a << 24) | (c2 << 16) | (c1 << 8) | c0;
}

// A small layer drawn as text, one character a pixel, rows in buffer order. Rows are padded
// with a garbage word that would match most seeds, so a fill that confuses row stride with
// width shows up.
struct Fixture {
  std::vector<uint32_t> words;
  EnginePixelBuffer buffer;

  Fixture(const std::vector<std::string>& rows, const std::map<char, uint32_t>& legend) {
    const int width = static_cast<int>(rows.front().size());
    const int stride = width + 2;
    for (const std::string& row : rows) {
      for (char c : row) words.push_back(legend.at(c));
      words.push_back(legend.at(rows.front()[0]));
      words.push_back(0);
    }
    buffer = {words.data(), width, static_cast<int>(rows.size()), stride * 4, 4};
  }
};

// The mask as text: '*' filled, '.' empty, 'F'/'E'/'C' the ring values 0xFF…, 0xFE…, 0xFC….
std::vector<std::string> draw(const EngineMaskWords& mask, int width) {
  std::vector<std::string> rows;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (i % width == 0) rows.emplace_back();
    char c = '?';
    switch (mask[i]) {
      case 0: c = '.'; break;
      case kMaskFilled: c = '*'; break;
      case 0xFEFEFEFEu: c = 'E'; break;
      case 0xFCFCFCFCu: c = 'C'; break;
    }
    rows.back() += c;
  }
  return rows;
}

std::vector<float> rect(const float* r) { return {r[0], r[1], r[2], r[3]}; }

const uint32_t kBlack = argb(255, 0, 0, 0);
const uint32_t kRed = argb(255, 200, 40, 40);

TEST(FloodFill, OpaqueSeedFillsTheFourConnectedRegionWithinTolerance) {
  // r: seed colour; s: 12/255 off in one channel (inside 0.05); x: 13/255 off (outside);
  // the lone r at the bottom right touches the region only diagonally.
  Fixture f({"########",
             "#rrsr#r#",
             "#rxrr#r#",
             "#rrr####",
             "####r###"},
            {{'#', kBlack}, {'r', kRed}, {'s', argb(255, 212, 40, 40)}, {'x', argb(255, 200, 53, 40)}});
  float r[4] = {};
  int transparent = -1;
  EngineMaskWords mask = floodFillMask(f.buffer, 1, 1, r, &transparent);
  EXPECT_EQ(draw(mask, 8), (std::vector<std::string>{"........",
                                                     ".****...",
                                                     ".*.**...",
                                                     ".***....",
                                                     "........"}));
  EXPECT_EQ(rect(r), (std::vector<float>{1, 1, 4, 3}));
  EXPECT_EQ(transparent, 0);
}

TEST(FloodFill, TransparentSeedFillsUnderTheLineWithATwoPixelRing) {
  // Faint pixels (alpha 17, under 0.07) count as empty; alpha 18 is line work.
  Fixture f({"##########",
             "#........#",
             "#..f.....#",
             "#.......g#",
             "##########",
             "..........",
             ".........."},
            {{'#', kBlack}, {'.', 0}, {'f', argb(17, 10, 10, 10)}, {'g', argb(18, 0, 0, 0)}});
  float r[4] = {};
  int transparent = -1;
  EngineMaskWords mask = floodFillMask(f.buffer, 4, 2, r, &transparent);
  EXPECT_EQ(draw(mask, 10), (std::vector<std::string>{"E********E",
                                                      "**********",
                                                      "**********",
                                                      "*********E",
                                                      "E*******EE",
                                                      "EEEEEEEEEC",
                                                      ".........."}))
      << "the ring runs 0xFF next to the region, 0xFE diagonally, then 0xFE and 0xFC";
  // Filled (1, 1, 8, 3) grown by two and clipped: the origin moves to 0 with the size kept.
  EXPECT_EQ(rect(r), (std::vector<float>{0, 0, 10, 7}));
  EXPECT_EQ(transparent, 1);
}

TEST(FloodFill, PartlyTransparentSeedIsComparedByItsTruncatedStraightColour) {
  // Seed alpha 128, channels 64: straight colour 64 * 255/128 = 127.5, truncated to 127.
  // 139/255 is 12 steps away and matches; 140 is 13 away and does not (a rounded seed of
  // 128 would take it).
  Fixture f({"sab"},
            {{'s', argb(128, 64, 64, 64)}, {'a', argb(255, 139, 127, 127)}, {'b', argb(255, 140, 127, 127)}});
  EngineMaskWords mask = floodFillMask(f.buffer, 0, 0, nullptr, nullptr);
  EXPECT_EQ(draw(mask, 3), (std::vector<std::string>{"**."}));
}

TEST(FloodFill, RegionTouchingTheLeftEdgeStopsAtColumnZero) {
  Fixture f({"rr#r",
             "rr#r"},
            {{'#', kBlack}, {'r', kRed}});
  float r[4] = {};
  EngineMaskWords mask = floodFillMask(f.buffer, 1, 1, r, nullptr);
  EXPECT_EQ(draw(mask, 4), (std::vector<std::string>{"**..", "**.."}));
  EXPECT_EQ(rect(r), (std::vector<float>{0, 0, 2, 2}));
}

TEST(FloodFill, LayersWiderThanSixteenBitCoordinatesFillWhole) {
  const int width = 70000;
  const int height = 3;
  std::vector<uint32_t> words(static_cast<size_t>(width) * height, kRed);
  words[static_cast<size_t>(width) + 68999] = kBlack;  // one pixel left of the seed
  EnginePixelBuffer buffer{words.data(), width, height, width * 4, 4};
  float r[4] = {};
  EngineMaskWords mask = floodFillMask(buffer, 69000, 1, r, nullptr);
  ASSERT_EQ(mask.size(), words.size());
  EXPECT_EQ(mask[0], kMaskFilled);
  EXPECT_EQ(mask[static_cast<size_t>(width) + 68999], 0u);
  EXPECT_EQ(mask.back(), kMaskFilled);
  EXPECT_EQ(rect(r), (std::vector<float>{0, 0, width, height}));
}

TEST(FloodFill, UnusableBuffersAndSeedsAreRefused) {
  std::vector<uint32_t> words(4, kRed);
  struct Case {
    const char* what;
    EnginePixelBuffer buffer;
    int x, y;
  } cases[] = {
      {"three bytes per pixel", {words.data(), 2, 2, 8, 3}, 0, 0},
      {"rows shorter than the width", {words.data(), 2, 2, 4, 4}, 0, 0},
      {"no pixels", {nullptr, 2, 2, 8, 4}, 0, 0},
      {"seed right of the layer", {words.data(), 2, 2, 8, 4}, 2, 0},
      {"seed below the layer", {words.data(), 2, 2, 8, 4}, 0, -1},
  };
  for (const Case& c : cases) {
    float r[4] = {7, 7, 7, 7};
    int transparent = -1;
    EXPECT_TRUE(floodFillMask(c.buffer, c.x, c.y, r, &transparent).empty()) << c.what;
    EXPECT_EQ(rect(r), (std::vector<float>{0, 0, -1, -1})) << c.what;
    EXPECT_EQ(transparent, 0) << c.what;
  }
}

TEST(MaskDilate, GrowsEdgesBeforeCornersPassByPass) {
  EngineMaskWords mask(49, 0);
  mask[24] = kMaskFilled;
  EngineMaskWords once = maskDilate(mask, 7, 7, 1);
  EXPECT_EQ(draw(once, 7), (std::vector<std::string>{".......",
                                                     ".......",
                                                     "..E*E..",
                                                     "..***..",
                                                     "..E*E..",
                                                     ".......",
                                                     "......."}));
  EngineMaskWords twice = maskDilate(mask, 7, 7, 2);
  EXPECT_EQ(draw(twice, 7), (std::vector<std::string>{".......",
                                                      ".CEEEC.",
                                                      ".EE*EE.",
                                                      ".E***E.",
                                                      ".EE*EE.",
                                                      ".CEEEC.",
                                                      "......."}));
}

TEST(MaskDilate, GrowsOnlyFromWordsOfHalfAlphaOrMore) {
  // 0x7F000000 counts as covered; 0x7EFFFFFF does not and is kept as it is.
  EngineMaskWords mask = {0, 0x7F000000u, 0, 0x7EFFFFFFu, 0};
  EngineMaskWords grown = maskDilate(mask, 5, 1, 1);
  EXPECT_EQ(grown, (EngineMaskWords{kMaskFilled, 0x7F000000u, kMaskFilled, 0x7EFFFFFFu, 0}));
  EXPECT_EQ(maskDilate(mask, 5, 1, 0), mask);
}

}  // namespace
