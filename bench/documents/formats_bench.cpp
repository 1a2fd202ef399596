// The file plumbing under saving and opening a drawing: a package of ten layers the
// size of a 2048x1536 canvas (already PNG-compressed data, which deflate cannot shrink
// much) zipped and unzipped in memory, and written to disk atomically as a file and as
// a package folder. Compare with BM_PlainFileWrite, the bare cost of the same bytes.
#include "documents/compression/Compression.h"
#include "documents/lmz/LMZContainer.h"
#include "documents/zip/FileWrapperZip.h"
#include "platform/files/AtomicFileWriter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

using lumigra::Bytes;
using lumigra::platform::FileWrapper;

constexpr int kLayers = 10;
// A PNG of a painted 2048x1536 layer is a few megabytes of nearly incompressible bytes.
constexpr std::size_t kLayerBytes = 3 * 1024 * 1024;

Bytes noisyBytes(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    Bytes bytes(count);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

std::shared_ptr<FileWrapper> packageOfLayers() {
    static const auto package = [] {
        auto root = FileWrapper::directory();
        root->addRegularFile(Bytes(2048, 'p'), "Properties.plist");
        for (int i = 0; i < kLayers; ++i) root->addRegularFile(noisyBytes(kLayerBytes, static_cast<unsigned>(i)), "Layer~" + std::to_string(i) + ".png");
        return root;
    }();
    return package;
}

std::filesystem::path benchFolder() {
    static const auto folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumigra-bench-XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data()));
    }();
    return folder;
}

void BM_ZipPackage(benchmark::State& state) {
    const auto package = packageOfLayers();
    for (auto _ : state) benchmark::DoNotOptimize(lumigra::compressedData(*package));
    state.SetBytesProcessed(state.iterations() * kLayers * static_cast<std::int64_t>(kLayerBytes));
}
BENCHMARK(BM_ZipPackage)->Unit(benchmark::kMillisecond);

void BM_UnzipPackage(benchmark::State& state) {
    const auto archive = *lumigra::compressedData(*packageOfLayers());
    const Bytes file = lumigra::lmzFileData({}, archive);
    for (auto _ : state) {
        const auto layout = lumigra::parseLMZLayout(file);
        benchmark::DoNotOptimize(lumigra::fileWrapperWithCompressedData(layout->archive));
    }
    state.SetBytesProcessed(state.iterations() * kLayers * static_cast<std::int64_t>(kLayerBytes));
}
BENCHMARK(BM_UnzipPackage)->Unit(benchmark::kMillisecond);

void BM_PlainFileWrite(benchmark::State& state) {
    const Bytes data = lumigra::lmzFileData({}, *lumigra::compressedData(*packageOfLayers()));
    const auto path = benchFolder() / "plain.lmz";
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, data.data(), data.size()));
        ::close(fd);
    }
}
BENCHMARK(BM_PlainFileWrite)->Unit(benchmark::kMillisecond);

void BM_AtomicFileWrite(benchmark::State& state) {
    const Bytes data = lumigra::lmzFileData({}, *lumigra::compressedData(*packageOfLayers()));
    const auto path = benchFolder() / "atomic.lmz";
    for (auto _ : state) benchmark::DoNotOptimize(lumigra::platform::writeFileAtomically(path, data));
}
BENCHMARK(BM_AtomicFileWrite)->Unit(benchmark::kMillisecond);

void BM_AtomicPackageWrite(benchmark::State& state) {
    const auto package = packageOfLayers();
    const auto path = benchFolder() / "atomic.lmt";
    for (auto _ : state) benchmark::DoNotOptimize(lumigra::platform::writeFileWrapperAtomically(path, *package));
}
BENCHMARK(BM_AtomicPackageWrite)->Unit(benchmark::kMillisecond);

void BM_PackBitsRows(benchmark::State& state) {
    // One 2048-pixel channel row of a flat, lightly painted image.
    Bytes row(2048, 0xff);
    for (std::size_t i = 700; i < 900; ++i) row[i] = static_cast<std::uint8_t>(i * 7);
    for (auto _ : state) {
        for (int y = 0; y < 1536; ++y) benchmark::DoNotOptimize(lumigra::packedBits(row));
    }
}
BENCHMARK(BM_PackBitsRows)->Unit(benchmark::kMillisecond);

}  // namespace
