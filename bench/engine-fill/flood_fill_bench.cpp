// Bucket fill of a full 4096 × 4096 layer: the flood itself and the two-pixel dilation that
// follows a fill from a transparent pixel.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/fill/FloodFill.h"

namespace {

constexpr int kSide = 4096;

// Transparent paper with line work: a grid of opaque ring outlines, so the flood has to
// wind around many obstacles rather than sweep one open area.
const std::vector<uint32_t>& lineWorkLayer() {
  static const std::vector<uint32_t> words = [] {
    std::vector<uint32_t> w(static_cast<size_t>(kSide) * kSide, 0);
    for (int cy = 128; cy < kSide; cy += 256) {
      for (int cx = 128; cx < kSide; cx += 256) {
        for (int y = cy - 100; y <= cy + 100; ++y) {
          for (int x = cx - 100; x <= cx + 100; ++x) {
            double r = std::hypot(x - cx, y - cy);
            if (r > 90 && r < 94) w[static_cast<size_t>(y) * kSide + x] = 0xFF000000u;
          }
        }
      }
    }
    return w;
  }();
  return words;
}

void BM_FloodFillTransparentWithDilation(benchmark::State& state) {
  const std::vector<uint32_t>& words = lineWorkLayer();
  EnginePixelBuffer buffer{words.data(), kSide, kSide, kSide * 4, 4};
  for (auto _ : state) {
    float rect[4];
    int transparent = 0;
    EngineMaskWords mask = floodFillMask(buffer, 0, 0, rect, &transparent);
    benchmark::DoNotOptimize(mask.data());
  }
}
BENCHMARK(BM_FloodFillTransparentWithDilation)->Unit(benchmark::kMillisecond);

void BM_FloodFillOpaque(benchmark::State& state) {
  std::vector<uint32_t> words(static_cast<size_t>(kSide) * kSide, 0xFFC83228u);
  EnginePixelBuffer buffer{words.data(), kSide, kSide, kSide * 4, 4};
  for (auto _ : state) {
    EngineMaskWords mask = floodFillMask(buffer, kSide / 2, kSide / 2, nullptr, nullptr);
    benchmark::DoNotOptimize(mask.data());
  }
}
BENCHMARK(BM_FloodFillOpaque)->Unit(benchmark::kMillisecond);

void BM_MaskDilateTwoPasses(benchmark::State& state) {
  EngineMaskWords source(static_cast<size_t>(kSide) * kSide, 0);
  for (size_t i = 0; i < source.size(); i += 3) source[i] = kMaskFilled;
  for (auto _ : state) {
    EngineMaskWords grown = maskDilate(source, kSide, kSide, 2);
    benchmark::DoNotOptimize(grown.data());
  }
}
BENCHMARK(BM_MaskDilateTwoPasses)->Unit(benchmark::kMillisecond);

}  // namespace
