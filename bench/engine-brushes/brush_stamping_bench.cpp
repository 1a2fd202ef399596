// Stamping throughput: one long wave across a 2048 × 1536 layer with round soft dabs
// of the same size and softness for both (see EngineStroke),
// spaced a quarter of the radius apart, drawn by our brush on llvmpipe (the touched
// region read back at the end) and by libmypaint on its fixed tiled surface, the same
// dab centres for both. Reports dabs per second for each and our rate over theirs.
// Where the engine's time goes is reported beside the rates: issuing the stroke (our
// stamping and the driver's vertex work, on this thread), rasterising it (until glFinish
// returns) and reading the region back, each per stroke; and CPU times, which a busy
// machine disturbs less than the clock: this thread's while issuing, and the whole
// process's (all rasteriser threads) per stroke.
// Also the time of one smudge frame on a layer of that size.

#include "devtools/host/HeadlessEngineHost.h"
#include "engine/brushes/Brush.h"
#include "engine/brushes/Smudge.h"
#include "engine/gl/EngineGLState.h"
#include "engine/layers/EngineLayer.h"
#include "engine/resources/EngineResources.h"

extern "C" {
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
}

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <sys/resource.h>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using lumigra::devtools::HeadlessEngineHost;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 2048;
constexpr int kHeight = 1536;

// The wave as a polyline of short segments, as pen samples would arrive.
std::vector<std::array<float, 2>> wavePath()
{
    std::vector<std::array<float, 2>> points;
    for (float x = 40; x <= kWidth - 40; x += 3)
        points.push_back({x, kHeight / 2.0f + 600 * std::sin(x / kWidth * 6 * 3.14159265f)});
    return points;
}

std::vector<std::array<float, 2>>* recordedCentres = nullptr;

int recordCentre(EngineCanvas*, const EngineBrushStamp& stamp, EngineBrushStamp* copies, int)
{
    if (recordedCentres) recordedCentres->push_back({stamp.centre[0], stamp.centre[1]});
    copies[0] = stamp;
    return 1;
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Time of one stroke's phases, summed over the iterations.
struct StrokeSplit {
    double issue = 0, issueCpu = 0, raster = 0, readBack = 0, cpu = 0;
};

struct EngineStroke {
    explicit EngineStroke(float diameter) : host(64, 64)
    {
        if (!std::getenv("LUMIGRA_RESOURCES")) resourceSetRoot(LUMIGRA_DEFAULT_RESOURCES);
        canvas = host.createCanvas();
        canvasSynchronized(canvas, [&] {
            const float clear[4] = {0, 0, 0, 0};
            layer = layerCreate(GL_RGBA, clear, nullptr, false, kWidth, kHeight, 1);
            brush = brushCreate();
            brush->bindCanvas(canvas);
            // The same soft round dab as libmypaint's of that diameter at hardness 0.5:
            // opaque out to a quarter of the diameter, fading to nothing at its edge.
            // Our generated dab blurs a hard disc of the brush width with a Gaussian whose
            // reach (2σ + 1) lies outside that width, so the disc is half the diameter and
            // the blur fills the outer quarter: the dab covers exactly diameter × diameter
            // pixels, as libmypaint's does.
            brushSetWidth(brush, diameter / 2);
            brush->flow = 0.25f;  // width · flow = (diameter / 2) / 4 = radius / 4
            const float colour[4] = {0.1f, 0.2f, 0.6f, 0.5f};
            brushSetColor(brush, colour);
            brush->setShader("coloredPremultipliedAlphaOnlyShader");
            char name[32];
            std::snprintf(name, sizeof name, "brushDab:%g", (diameter / 4 - 1) / 2);
            brushSetBrushName(brush, name, 1);
            footprint = brushGetWidth(brush) * brush->dabRatio * brush->dabCoverage;
        });
    }
    ~EngineStroke()
    {
        canvasSynchronized(canvas, [&] {
            brushFree(brush);
            layerFree(layer);
        });
        canvasDestroy(canvas);
    }

    // Draws the stroke, flushing every 16 segments as frames would, and reads the
    // touched region back. Answers the dabs laid.
    int draw(const std::vector<std::array<float, 2>>& path, StrokeSplit* split = nullptr)
    {
        int dabs = 0;
        const double cpuStart = processCpuSeconds();
        canvasSynchronized(canvas, [&] {
            layerBind(layer);
            glStateSelectProjection();
            matrixOrtho(0, kWidth, kHeight, 0, 1, 100);
            glStateSelectNone();
            float rect[4];
            brushRectSetEmpty(rect);
            const auto issueStart = Clock::now();
            const double issueCpuStart = threadCpuSeconds();
            brush->beginStroke();
            for (size_t i = 1; i < path.size(); ++i) {
                EngineBrushSegment segment;
                segment.x0 = path[i - 1][0];
                segment.y0 = path[i - 1][1];
                segment.x1 = path[i][0];
                segment.y1 = path[i][1];
                segment.position = 1;
                float part[4];
                segment.rect = part;
                brush->drawSegment(segment);
                brushRectUnite(rect, part);
                if (i % 16 == 0) brush->flush(EngineBrushFlush{1, 0, 0, nullptr});
            }
            brush->flush(EngineBrushFlush{1, 0, 0, nullptr});
            brush->endStroke();
            const double issueCpu = threadCpuSeconds() - issueCpuStart;
            const auto rasterStart = Clock::now();
            glFinish();
            const auto readStart = Clock::now();
            dabs = brush->quadsDrawn;
            const int x0 = std::max(0, static_cast<int>(rect[0]));
            const int y0 = std::max(0, static_cast<int>(rect[1]));
            const int x1 = std::min(kWidth, static_cast<int>(std::ceil(rect[0] + rect[2])));
            const int y1 = std::min(kHeight, static_cast<int>(std::ceil(rect[1] + rect[3])));
            readBack.resize(static_cast<size_t>(x1 - x0) * (y1 - y0) * 4);
            layerReadPixels(layer, x0, kHeight - y1, x1 - x0, y1 - y0, readBack.data());
            if (split) {
                split->issue += seconds(rasterStart - issueStart);
                split->issueCpu += issueCpu;
                split->raster += seconds(readStart - rasterStart);
                split->readBack += seconds(Clock::now() - readStart);
            }
        });
        if (split) split->cpu += processCpuSeconds() - cpuStart;
        return dabs;
    }

    HeadlessEngineHost host;
    float footprint = 0;  // side of the quad one dab draws, in pixels
    EngineCanvas* canvas = nullptr;
    EngineLayer* layer = nullptr;
    Brush* brush = nullptr;
    std::vector<uint8_t> readBack;
};

struct MyPaintStroke {
    MyPaintStroke() : surface(mypaint_fixed_tiled_surface_new(kWidth, kHeight)) {}
    ~MyPaintStroke() { mypaint_surface_unref(mypaint_fixed_tiled_surface_interface(surface)); }

    void draw(const std::vector<std::array<float, 2>>& centres, float diameter)
    {
        MyPaintSurface* s = mypaint_fixed_tiled_surface_interface(surface);
        mypaint_surface_begin_atomic(s);
        for (const auto& c : centres)
            mypaint_surface_draw_dab(s, c[0], c[1], diameter / 2, 0.1f, 0.2f, 0.6f, 0.5f, 0.5f, 1, 1, 0, 0, 0);
        MyPaintRectangle roi;
        mypaint_surface_end_atomic(s, &roi);
    }

    MyPaintFixedTiledSurface* surface;
};

void BM_Stamping(benchmark::State& state)
{
    const float diameter = static_cast<float>(state.range(0));
    const auto path = wavePath();
    EngineStroke engine(diameter);
    MyPaintStroke mypaint;

    // The dab centres our brush lays, for libmypaint to draw the same dabs.
    std::vector<std::array<float, 2>> centres;
    recordedCentres = &centres;
    brushInstallSymmetricDabs(recordCentre);
    engine.draw(path);
    brushInstallSymmetricDabs(nullptr);
    recordedCentres = nullptr;

    double engineSeconds = 0, mypaintSeconds = 0;
    long long engineDabs = 0, mypaintDabs = 0;
    StrokeSplit split;
    for (auto _ : state) {
        auto start = Clock::now();
        engineDabs += engine.draw(path, &split);
        auto middle = Clock::now();
        mypaint.draw(centres, diameter);
        auto end = Clock::now();
        mypaintDabs += static_cast<long long>(centres.size());
        engineSeconds += std::chrono::duration<double>(middle - start).count();
        mypaintSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double engineRate = engineSeconds > 0 ? static_cast<double>(engineDabs) / engineSeconds : 0;
    const double mypaintRate = mypaintSeconds > 0 ? static_cast<double>(mypaintDabs) / mypaintSeconds : 0;
    state.counters["dabs"] = static_cast<double>(centres.size());
    state.counters["dab_quad_px"] = engine.footprint;
    state.counters["engine_dabs_per_s"] = engineRate;
    state.counters["libmypaint_dabs_per_s"] = mypaintRate;
    state.counters["ratio"] = mypaintRate > 0 ? engineRate / mypaintRate : 0;
    const double perStroke = state.iterations() > 0 ? 1000.0 / static_cast<double>(state.iterations()) : 0;
    state.counters["issue_ms"] = split.issue * perStroke;
    state.counters["issue_cpu_ms"] = split.issueCpu * perStroke;
    state.counters["raster_ms"] = split.raster * perStroke;
    state.counters["readback_ms"] = split.readBack * perStroke;
    state.counters["engine_cpu_ms"] = split.cpu * perStroke;
}

BENCHMARK(BM_Stamping)->Arg(8)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

namespace {

// One frame of a smudge stroke on a 2048 × 1536 layer: a segment of 12 canvas units
// with a 48-unit smudge, the layer's pixels locked, smudged and written back.
void BM_SmudgeFrame(benchmark::State& state)
{
    HeadlessEngineHost host(64, 64);
    if (!std::getenv("LUMIGRA_RESOURCES")) resourceSetRoot(LUMIGRA_DEFAULT_RESOURCES);
    EngineCanvas* canvas = host.createCanvas();
    EngineLayer* layer = nullptr;
    Smudge* smudge = nullptr;
    canvasSynchronized(canvas, [&] {
        std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7) / 4096);
        const float clear[4] = {0, 0, 0, 0};
        layer = layerCreate(GL_RGBA, clear, pixels.data(), false, kWidth, kHeight, 1);
        smudge = smudgeCreate(canvas);
        smudgeSetWidth(smudge, 48);
        smudgeSetRate(smudge, 0.5f);
        smudge->prepareStrokeLayer(layer);
    });
    float x = 100;
    for (auto _ : state) {
        canvasSynchronized(canvas, [&] {
            EngineBrushSegment segment;
            segment.x0 = x;
            segment.y0 = kHeight / 2.0f;
            segment.x1 = x + 12;
            segment.y1 = kHeight / 2.0f;
            smudge->drawSegment(segment);
            glFinish();
        });
        x = x + 12 > kWidth - 100 ? 100 : x + 12;
    }
    canvasSynchronized(canvas, [&] {
        smudgeFree(smudge);
        layerFree(layer);
    });
    canvasDestroy(canvas);
}

BENCHMARK(BM_SmudgeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
