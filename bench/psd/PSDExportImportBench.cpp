// Export of a 2048×1536 drawing with 10 layers to a layered PSD and its import back, next to
// psd-tools (Debian's python3-psd-tools) reading the same file and decoding every layer.
#include "documents/psd/PSDDrawing.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>

namespace {

using namespace lumigra;

// Times writing a generated layered drawing to a PSD file, reading that file back into a drawing,
// and psd-tools decoding the same file. The drawing is built once, on first use, and then shared
// unchanged by the benchmarks. They all work on one path in the temp folder, and both reading
// benchmarks export the file before their loops, so each can be run alone and the export stays out
// of their times.
constexpr int width = 2048, height = 1536, layerCount = 10;

// A drawing as it comes out of use: an opaque paper, then layers of soft strokes on
// transparency with some noise, so the compressors have real work.
const PSDDrawing& sampleDrawing()
{
    static const PSDDrawing drawing = [] {
        PSDDrawing d{width, height, {}};
        // The fixed seed gives the same pixels on every run, so times and file sizes can be
        // compared between runs.
        std::mt19937 random(3);
        for (int i = 0; i < layerCount; ++i) {
            PSDDrawingLayer layer;
            layer.name = "Layer " + std::to_string(i + 1);
            // Layers with index 1, 4 and 7 get mode 1, the others 0, so the file holds more than
            // one mode.
            layer.compositingMode = i % 3 == 1 ? 1 : 0;
            // Opacity climbs with the index: 64 for layer 1, 96 for layer 9; the paper stays at
            // 100.
            layer.opacity = i == 0 ? 100 : 60 + 4 * i;
            layer.pixels.assign(size_t(width) * height * 4, 0);
            // The paper (index 0) gets no strokes; it is filled after this loop.
            for (int stroke = 0; stroke < (i == 0 ? 0 : 12); ++stroke) {
                float cx = float(random() % width), cy = float(random() % height), r = float(40 + random() % 200);
                uint8_t red = uint8_t(random()), green = uint8_t(random()), blue = uint8_t(random());
                // The circle's bounding box is cut to the paper, so a stroke near an edge never
                // writes outside the pixels: cy = 10 with r = 40 starts at row 0, not -30.
                for (int y = std::max(0, int(cy - r)); y < std::min(height, int(cy + r)); ++y)
                    for (int x = std::max(0, int(cx - r)); x < std::min(width, int(cx + r)); ++x) {
                        float distance = std::hypot(float(x) - cx, float(y) - cy) / r;
                        if (distance >= 1)
                            continue;
                        uint8_t* p = &layer.pixels[(size_t(y) * width + size_t(x)) * 4];
                        // The noise differs from pixel to pixel, which breaks up runs of equal
                        // bytes. The cast wraps past 255: 250 + 7 becomes 1.
                        p[0] = uint8_t(red + random() % 8);
                        p[1] = green;
                        p[2] = blue;
                        // Alpha fades from 255 at the centre to 0 at the rim, with 127 halfway.
                        // Where strokes overlap the higher alpha stays, while the colour is that
                        // of the later stroke.
                        p[3] = std::max(p[3], uint8_t(255 * (1 - distance)));
                    }
            }
            if (i == 0)
                for (size_t p = 0; p < layer.pixels.size(); p += 4) {
                    layer.pixels[p] = layer.pixels[p + 1] = uint8_t(240 + random() % 8);
                    layer.pixels[p + 2] = 230;
                    layer.pixels[p + 3] = 255;
                }
            d.layers.push_back(std::move(layer));
        }
        return d;
    }();
    return drawing;
}

std::string benchFile() { return (std::filesystem::temp_directory_path() / "lumigra-bench-psd.psd").string(); }

// Writes the shared drawing for the reading benchmarks. A failure is printed and not returned, so
// the caller goes on to its own read.
void exportSample(const std::string& path)
{
    PSDWriter writer(width, height);
    psdAddDrawingLayers(writer, sampleDrawing());
    PSDWriteResult result = writer.createPSDFile(path);
    if (!result.written())
        std::fprintf(stderr, "export failed: %s\n", result.reason.c_str());
}

void BM_ExportPSD(benchmark::State& state)
{
    // Fetched before the loop so that building the drawing is not timed.
    const PSDDrawing& drawing = sampleDrawing();
    std::string path = benchFile();
    for (auto _ : state) {
        state.PauseTiming();
        PSDDrawing copy = drawing;  // the export takes the pixels over
        state.ResumeTiming();
        PSDWriter writer(width, height);
        psdAddDrawingLayers(writer, std::move(copy));
        PSDWriteResult result = writer.createPSDFile(path);
        if (!result.written())
            state.SkipWithError(result.reason.c_str());
    }
    state.counters["MB"] = double(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_ExportPSD)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportPSD(benchmark::State& state)
{
    std::string path = benchFile();
    exportSample(path);
    for (auto _ : state) {
        PSDReadResult read = readPSDFile(path);
        if (!read.document) {
            state.SkipWithError(read.error->reason.c_str());
            break;
        }
        // The document is read anew each round, so it can be moved from; parsing and conversion
        // are both timed.
        PSDDrawing drawing = psdDrawingFromDocument(std::move(*read.document));
        benchmark::DoNotOptimize(drawing.layers.data());
    }
}
BENCHMARK(BM_ImportPSD)->Unit(benchmark::kMillisecond)->UseRealTime();

// psd-tools opens the file and decodes every layer's pixels; the script times itself so
// the interpreter's start-up is left out.
void BM_PsdToolsReadsTheSameFile(benchmark::State& state)
{
    std::string path = benchFile();
    exportSample(path);
    // The shell passes the script in single quotes, so the Python code must not contain any. The
    // file's path follows as sys.argv[1].
    const std::string command =
        "/usr/bin/python3 -c 'import sys, time\n"
        "from psd_tools import PSDImage\n"
        "start = time.perf_counter()\n"
        "psd = PSDImage.open(sys.argv[1])\n"
        "for layer in psd.descendants(): layer.numpy()\n"
        "print(time.perf_counter() - start)' " + path;
    for (auto _ : state) {
        FILE* pipe = ::popen(command.c_str(), "r");
        std::array<char, 64> line{};
        bool read = pipe && std::fgets(line.data(), int(line.size()), pipe);
        // Closing waits for Python to end and gives its exit status. It is done even when nothing
        // was read, so that no process is left behind.
        int status = pipe ? ::pclose(pipe) : -1;
        if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("psd-tools could not read the file");
            break;
        }
        // The script prints seconds, the unit this call expects.
        state.SetIterationTime(std::atof(line.data()));
    }
}
BENCHMARK(BM_PsdToolsReadsTheSameFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
