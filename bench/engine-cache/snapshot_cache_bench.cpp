// Snapshot cache: what the gzip writer costs per block (time and compressed size), and
// what the creating thread pays to hand a block to the cache.

#include "engine/cache/CacheData.h"
#include "engine/cache/SnapshotFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

// Three benchmarks share one generator of synthetic four-byte pixels and run at a small and a
// large block size. They time writing a block to a file, inflating bytes that were compressed once
// beforehand, and creating, filling and releasing a cache block. The first benchmark argument
// indexes the size table; the second, where there is one, picks the kind of content. Pixels are
// made before the timed loops, and throughput counts uncompressed bytes.
struct BlockSize {
    int width, height;
};
constexpr BlockSize kSizes[] = {{256, 256}, {2048, 1536}};

// 0: a stroke layer, transparent but for a few soft strokes; 1: a painted layer, every
// pixel covered with grainy colour.
std::vector<uint8_t> layerPixels(BlockSize size, int content)
{
    // Zero fill leaves whatever no stroke reaches fully transparent. The large size takes 2048 ×
    // 1536 × 4 = 12,582,912 bytes.
    std::vector<uint8_t> pixels(size_t(size.width) * size.height * 4, 0);
    // The fixed seed repeats the same grain on every call, so compressed sizes can be compared
    // between runs.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> grain(-12, 12);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            uint8_t* p = &pixels[(size_t(y) * size.width + x) * 4];
            if (content == 1) {
                // The ramp adds 0 at the left edge and 59 at the right, so with grain red stays
                // within 108 to 191.
                p[0] = uint8_t(std::clamp(120 + x * 60 / size.width + grain(random), 0, 255));
                p[1] = uint8_t(std::clamp(90 + y * 80 / size.height + grain(random), 0, 255));
                p[2] = uint8_t(std::clamp(60 + grain(random), 0, 255));
                p[3] = 255;
                continue;
            }
            for (int stroke = 0; stroke < 3; ++stroke) {
                // Centre lines sit at a quarter, half and three quarters of the height and sway by
                // a tenth of it: 64, 128 and 192, give or take 25.6, for 256 rows.
                const double centre = size.height * (0.25 + 0.25 * stroke) +
                                      size.height * 0.1 * std::sin(x * 6.28 / size.width * (stroke + 1));
                const double distance = std::fabs(y - centre);
                if (distance < 12) {
                    // Alpha falls off linearly from the centre line: 255 at distance 0, 127 at 6.
                    const auto alpha = uint8_t(255 * (1 - distance / 12));
                    p[0] = uint8_t(40 * stroke);
                    p[1] = 30;
                    p[2] = 200;
                    // Where strokes overlap, the stronger alpha stays while the colour is the
                    // later stroke's.
                    p[3] = std::max(p[3], alpha);
                }
            }
        }
    }
    return pixels;
}

void GzipWriterPerBlock(benchmark::State& state)
{
    const BlockSize size = kSizes[state.range(0)];
    const auto pixels = layerPixels(size, int(state.range(1)));
    // The process id keeps benchmark processes running side by side out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("lumigra-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "block";
    for (auto _ : state) {
        if (!cacheFileWrite(pixels, file))
            state.SkipWithError("write failed");
    }
    // The size has to be read before the folder is removed.
    const auto written = std::filesystem::file_size(file);
    std::filesystem::remove_all(folder);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
    state.counters["compressed_bytes"] = double(written);
    // Raw over compressed: 4 means the file is a quarter of the pixels.
    state.counters["ratio"] = double(pixels.size()) / double(written);
    state.SetLabel(std::to_string(size.width) + "x" + std::to_string(size.height) +
                   (state.range(1) == 0 ? " stroke layer" : " painted layer"));
}
BENCHMARK(GzipWriterPerBlock)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

void InflatePerBlock(benchmark::State& state)
{
    const BlockSize size = kSizes[state.range(0)];
    const auto pixels = layerPixels(size, int(state.range(1)));
    std::vector<uint8_t> compressed;
    snapshotCompress(pixels, compressed);
    // Allocated once, outside the loop, so this allocation is not timed.
    std::vector<uint8_t> out(pixels.size());
    for (auto _ : state) {
        if (!snapshotInflate(compressed, out))
            state.SkipWithError("inflate failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
    state.SetLabel(std::to_string(size.width) + "x" + std::to_string(size.height) +
                   (state.range(1) == 0 ? " stroke layer" : " painted layer"));
}
BENCHMARK(InflatePerBlock)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// The creating thread's share: make the block, copy the pixels in, let it go. The
// compression runs on the block's writer thread and is not counted.
void CreateBlockOnTheCallingThread(benchmark::State& state)
{
    const BlockSize size = kSizes[state.range(0)];
    const auto pixels = layerPixels(size, 0);
    for (auto _ : state) {
        uint8_t* bytes = nullptr;
        CacheBlock* block = cacheBlockCreate(pixels.size(), &bytes);
        std::memcpy(bytes, pixels.data(), pixels.size());
        cacheBlockEndAccess(block);
        // Freeing is left out of the timing, yet done every iteration so that blocks do not pile
        // up.
        state.PauseTiming();
        cacheBlockFree(block);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
    state.SetLabel(std::to_string(size.width) + "x" + std::to_string(size.height));
}
BENCHMARK(CreateBlockOnTheCallingThread)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

} // namespace
