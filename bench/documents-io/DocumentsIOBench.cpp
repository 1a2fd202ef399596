// Save and open of a 2048×1536 drawing with 10 painted layers as LMZ and as an LMT
// package, next to libpng alone encoding and decoding the same layers in the same run;
// and the read of a drawing's long colour list.
// Saving a drawing whose layers are already encoded costs the zip and the write; the
// reference is what encoding the layers would cost, which a save after painting adds.

#include "documents/Document.h"
#include "documents/formats/LMZDocument.h"
#include "platform/files/PosixFile.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/PropertyListFile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>

namespace {

using namespace lumigra;

constexpr int width = 2048, height = 1536, layerCount = 10;

std::vector<RasterImage> sampleLayers() {
    static const std::vector<RasterImage> layers = [] {
        std::vector<RasterImage> list;
        std::mt19937 random(3);
        for (int i = 0; i < layerCount; ++i) {
            RasterImage image = RasterImage::filled(width, height, 0, 0, 0, 0);
            for (int stroke = 0; stroke < 12; ++stroke) {
                float cx = float(random() % width), cy = float(random() % height), r = float(40 + random() % 200);
                std::uint8_t red = std::uint8_t(random()), green = std::uint8_t(random()), blue = std::uint8_t(random());
                for (int y = std::max(0, int(cy - r)); y < std::min(height, int(cy + r)); ++y)
                    for (int x = std::max(0, int(cx - r)); x < std::min(width, int(cx + r)); ++x) {
                        float distance = std::hypot(float(x) - cx, float(y) - cy) / r;
                        if (distance >= 1) continue;
                        std::uint8_t* p = image.pixel(x, y);
                        p[0] = red, p[1] = green, p[2] = blue;
                        p[3] = std::uint8_t(std::min(255.0f, (1 - distance) * 255 + float(random() % 16)));
                    }
            }
            list.push_back(std::move(image));
        }
        return list;
    }();
    return layers;
}

bool pump(const std::function<bool()>& condition) { return platform::RunLoop::main().runUntil(condition, 600); }

std::filesystem::path benchFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("lumigra-documents-io-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        platform::AppPaths::setHomeOverride(path.string());
        platform::UserDefaults::resetStandard();
        Document::setLastPaperSettings(PaperSettings::settingsWith("2048x1536x132", "#ffffff", "<<none>>"));
        Document::setScreenSize(2048, 1536);
        return path;
    }();
    return folder;
}

// A drawing of the sample layers, created and left open.
std::shared_ptr<Document> makeDrawing(const std::filesystem::path& url, const std::string& type) {
    std::filesystem::remove_all(url);
    std::shared_ptr<Document> document;
    bool done = false;
    Document::createDocumentAtURL(url, type, false, [&](std::shared_ptr<Document> d, platform::ErrorPtr) {
        document = std::move(d);
        done = true;
    });
    pump([&] { return done; });
    for (const auto& image : sampleLayers()) document->addLayerWithImage(image);
    return document;
}

void save(Document& document) {
    bool done = false;
    document.saveToURL(document.fileURL(), platform::SaveOperation::ForOverwriting, [&](bool) { done = true; });
    pump([&] { return done; });
}

void close(const std::shared_ptr<Document>& document) {
    bool done = false;
    document->closeWithCompletionHandler([&](bool) { done = true; });
    pump([&] { return done; });
}

void saveBench(benchmark::State& state, const std::string& type, const char* name) {
    auto url = benchFolder() / name;
    auto document = makeDrawing(url, type);
    for (auto _ : state) {
        document->updateChangeCount(platform::ChangeKind::Done);
        save(*document);
    }
    close(document);
}

void openBench(benchmark::State& state, const std::string& type, const char* name) {
    auto url = benchFolder() / name;
    close(makeDrawing(url, type));
    for (auto _ : state) {
        std::shared_ptr<Document> document;
        bool done = false;
        Document::openDocumentWithContentsOfURL(url, false, [&](std::shared_ptr<Document> d, bool, platform::ErrorPtr) {
            document = std::move(d);
            done = true;
        });
        pump([&] { return done; });
        if (!document) state.SkipWithError("open failed");
        state.PauseTiming();
        close(document);
        state.ResumeTiming();
    }
}

void BM_SaveLMZ(benchmark::State& state) { saveBench(state, kLMZType, "bench.lmz"); }
void BM_SaveLMT(benchmark::State& state) { saveBench(state, kLMTType, "bench.lmt"); }
void BM_OpenLMZ(benchmark::State& state) { openBench(state, kLMZType, "open.lmz"); }
void BM_OpenLMT(benchmark::State& state) { openBench(state, kLMTType, "open.lmt"); }

void BM_LibpngEncodeLayers(benchmark::State& state) {
    const auto& layers = sampleLayers();
    for (auto _ : state)
        for (const auto& image : layers) benchmark::DoNotOptimize(encodePNG(image));
}

void BM_LibpngDecodeLayers(benchmark::State& state) {
    std::vector<std::vector<std::uint8_t>> encoded;
    for (const auto& image : sampleLayers()) encoded.push_back(encodePNG(image));
    for (auto _ : state)
        for (const auto& bytes : encoded) benchmark::DoNotOptimize(decodePNG(bytes));
}

// The first half of an LMZ open on its own: reading the file and inflating its entries
// into the package tree, before any layer is decoded.
void BM_UnpackLMZ(benchmark::State& state) {
    auto url = benchFolder() / "open.lmz";
    if (!std::filesystem::exists(url)) close(makeDrawing(url, kLMZType));
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes;
        if (!platform::posix::readAll(url, bytes)) state.SkipWithError("read failed");
        platform::ErrorPtr error;
        benchmark::DoNotOptimize(LMZDocument::packageForFileData(bytes, &error));
    }
}

// The properties of a drawing whose colour list names one colour 100,000 times, as a
// binary property list (a few kilobytes zipped): read whole, once per iteration. Read by
// an indexed walk of the array this took about a minute.
void BM_ParseLongColourList(benchmark::State& state) {
    const platform::Array colours(100000, platform::Value("#ff0000"));
    const std::string bytes = platform::serializePropertyList(platform::Value(platform::Dictionary{{"Colors", colours}}),
                                                              platform::PropertyListFormat::Binary);
    for (auto _ : state) benchmark::DoNotOptimize(platform::parsePropertyList(bytes));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

BENCHMARK(BM_ParseLongColourList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LibpngEncodeLayers)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SaveLMZ)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SaveLMT)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LibpngDecodeLayers)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_UnpackLMZ)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OpenLMZ)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OpenLMT)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
