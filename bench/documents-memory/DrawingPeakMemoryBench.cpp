// Peak memory of a 4096 × 4096 drawing of five layers (the paper and four painted layers),
// opened into an engine canvas the way the app opens it: the file is read, its layers are
// decoded and handed to the canvas, and a frame is drawn. A second case goes on to draw
// one pencil stroke and save.
//
// Each case runs in a fresh child process (this program again, told by its environment
// to run that one case), so the figure is the high-water mark of a process that did only
// that, not whatever earlier cases left behind. Counters, in MiB: peak_MiB (the whole
// process's peak resident memory, VmHWM, over the case: libraries, GL driver and heap
// alike), baseline_MiB (the process with its GL context, before opening), raw_MiB (the
// layers' pixels: 5 × 4096 × 4096 × 4 bytes) and ratio = peak / raw. The second case
// also gives the peak of each phase: open_MiB, stroke_MiB and save_MiB (the high-water
// mark is reset between phases through /proc/self/clear_refs). A third paints with
// watercolour, whose wet paint stays open between strokes, then with the pencil: its
// stroke_MiB is the pencil stroke's, which dries the paint and changes the stroke pass.

#include "devtools/host/HeadlessDocumentHost.h"
#include "documents/Document.h"
#include "documents/formats/LMZDocument.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/tools/CanvasTools.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace lumigra;

constexpr int kSide = 4096;
constexpr int kLayerCount = 5;  // the paper and four painted layers
constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kRawMiB = double(kLayerCount) * kSide * kSide * 4 / kMiB;
constexpr int kWindowWidth = 1920, kWindowHeight = 1080;

// The child's side: where to report, and the drawing and home the parent made.
constexpr const char* kReportFdVariable = "LUMIGRA_MEMORY_REPORT_FD";
constexpr const char* kDrawingVariable = "LUMIGRA_MEMORY_DRAWING";
constexpr const char* kHomeVariable = "LUMIGRA_MEMORY_HOME";

bool pump(const std::function<bool()>& condition) { return platform::RunLoop::main().runUntil(condition, 600); }

// A /proc/self/status figure in KiB ("VmHWM", "VmRSS").
long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

void useHome(const std::filesystem::path& home) {
    platform::AppPaths::setHomeOverride(home.string());
    platform::UserDefaults::resetStandard();
    Document::setScreenSize(kWindowWidth, kWindowHeight);
}

// A painted layer: soft discs of colour whose coverage carries a little grain, as a
// textured brush leaves it, so the PNG is neither trivial nor incompressible.
RasterImage paintedLayer(unsigned seed) {
    RasterImage image = RasterImage::filled(kSide, kSide, 0, 0, 0, 0);
    std::mt19937 random(seed);
    for (int disc = 0; disc < 16; ++disc) {
        const float cx = float(random() % kSide), cy = float(random() % kSide), r = float(150 + random() % 700);
        const std::uint8_t red = std::uint8_t(random()), green = std::uint8_t(random()), blue = std::uint8_t(random());
        for (int y = std::max(0, int(cy - r)); y < std::min(kSide, int(cy + r)); ++y)
            for (int x = std::max(0, int(cx - r)); x < std::min(kSide, int(cx + r)); ++x) {
                const float distance = std::hypot(float(x) - cx, float(y) - cy) / r;
                if (distance >= 1) continue;
                std::uint8_t* p = image.pixel(x, y);
                p[0] = red, p[1] = green, p[2] = blue;
                p[3] = std::uint8_t(std::min(255.0f, (1 - distance) * 240 + float(random() % 16)));
            }
    }
    return image;
}

struct Fixture {
    std::filesystem::path home;
    std::filesystem::path drawing;
};

// Made once by the parent: a private home and the drawing, saved as the app saves it.
const Fixture& fixture() {
    static const Fixture made = [] {
        Fixture f;
        f.home = std::filesystem::temp_directory_path() / ("lumigra-documents-memory-" + std::to_string(getpid()));
        std::filesystem::create_directories(f.home);
        useHome(f.home);
        f.drawing = f.home / "Large.lmz";
        const auto paper = PaperSettings::settingsWith("4096x4096x132", "#ffffff", "<<none>>");
        std::shared_ptr<Document> document;
        bool done = false;
        Document::createDocumentAtURL(f.drawing, kLMZType, paper, false, [&](std::shared_ptr<Document> d, platform::ErrorPtr) {
            document = std::move(d);
            done = true;
        });
        pump([&] { return done; });
        if (!document) return f;
        document->layers()[1]->fileContents = encodePNG(paintedLayer(1));
        for (unsigned seed = 2; seed < kLayerCount; ++seed) document->addLayerWithImage(paintedLayer(seed));
        document->updateChangeCount(platform::ChangeKind::Done);
        done = false;
        document->closeWithCompletionHandler([&](bool) { done = true; });
        pump([&] { return done; });
        return f;
    }();
    // The parent takes its folder away when it ends.
    static const struct Cleanup {
        std::filesystem::path home;
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(home, ignored);
        }
    } cleanup{made.home};
    return made;
}

// ---- the child: one case, then its peak

struct OpenDrawing {
    std::shared_ptr<devtools::HeadlessDocumentHost> host;
    std::shared_ptr<Document> document;
    std::int64_t clockMicros = 1'000'000;

    void frame() {
        clockMicros += 16'667;
        canvasDrawFrame(host->canvas());
        canvasSynchronized(host->canvas(), [] { glFinish(); });
    }
};

// Reads the drawing, hands it to a canvas and draws a frame; false when it failed.
bool openIntoCanvas(OpenDrawing& open, long& baselineKiB) {
    open.host = std::make_shared<devtools::HeadlessDocumentHost>(kWindowWidth, kWindowHeight);
    canvasSetTimeSource(open.host->canvas(), [&open] { return open.clockMicros; });
    baselineKiB = statusKiB("VmHWM");
    bool done = false;
    Document::openDocumentWithContentsOfURL(std::getenv(kDrawingVariable), false,
                                            [&](std::shared_ptr<Document> d, bool, platform::ErrorPtr) {
                                                open.document = std::move(d);
                                                done = true;
                                            });
    pump([&] { return done; });
    if (!open.document || open.document->layers().size() != kLayerCount) return false;
    open.document->setEngineHost(open.host);
    open.document->initializeCanvas(open.host->canvas());
    open.frame();
    return canvasGetLayerCount(open.host->canvas()) == kLayerCount;
}

// Starts a new high-water mark at the present resident size.
void resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

struct PhasePeaks {
    long stroke = 0, save = 0;  // KiB
};

// One stroke of the tool across the middle of the window.
void drawStroke(OpenDrawing& open, const char* tool) {
    EngineCanvas* canvas = open.host->canvas();
    canvasSetTool(canvas, tool, kToolSlotFinger | kToolSlotStylus);
    open.frame();
    auto at = [&] { return static_cast<std::uint64_t>(open.clockMicros); };
    const float y = kWindowHeight / 2.0f;
    canvasPencilTouchBegan(canvas, "pen", at(), 400, y, 0.5f, 1.2f, 1, 0);
    open.frame();
    for (int step = 1; step <= 60; ++step) {
        canvasPencilTouchMoved(canvas, "pen", at(), 400.0f + step * 18.0f, y + 120.0f * std::sin(step * 0.2f), 0.6f,
                               1.2f, 1, 0);
        open.frame();
    }
    canvasPencilTouchEnded(canvas, "pen", at(), 1480, y, 0.5f, 1.2f, 1, 0);
    for (int settle = 0; settle < 10; ++settle) open.frame();
}

// One pencil stroke, then a save over the file.
bool strokeAndSave(OpenDrawing& open, PhasePeaks& peaks) {
    resetPeak();
    drawStroke(open, "xmls/pencil.01.xml");
    if (!open.document->isDirty()) return false;
    peaks.stroke = statusKiB("VmHWM");
    resetPeak();
    bool saved = false, done = false;
    open.document->saveToURL(open.document->fileURL(), platform::SaveOperation::ForOverwriting, [&](bool ok) {
        saved = ok;
        done = true;
    });
    pump([&] { return done; });
    peaks.save = statusKiB("VmHWM");
    return saved;
}

// A watercolour stroke, whose wet paint stays open, then a pencil stroke: the pencil's
// stroke dries the paint and changes the kind of stroke pass. The stroke figure is the
// pencil stroke's, and there is no save.
bool wetThenPencil(OpenDrawing& open, PhasePeaks& peaks) {
    drawStroke(open, "xmls/watercolor.06.xml");
    resetPeak();
    drawStroke(open, "xmls/pencil.01.xml");
    peaks.stroke = statusKiB("VmHWM");
    return open.document->isDirty();
}

// Runs the case in this process and writes "<peak> <baseline> <open> <stroke> <save>"
// in KiB (or "failed") to the report descriptor, then leaves without tearing anything down.
enum class Case { Open, StrokeSave, WetThenPencil };

[[noreturn]] void runChild(Case which, int reportFd) {
    useHome(std::getenv(kHomeVariable));
    OpenDrawing open;
    long baselineKiB = 0;
    PhasePeaks peaks;
    bool ok = openIntoCanvas(open, baselineKiB);
    const long openKiB = statusKiB("VmHWM");
    if (which == Case::StrokeSave) ok = ok && strokeAndSave(open, peaks);
    if (which == Case::WetThenPencil) ok = ok && wetThenPencil(open, peaks);
    const long peakKiB = std::max({openKiB, peaks.stroke, peaks.save});
    std::string report = ok ? std::to_string(peakKiB) + " " + std::to_string(baselineKiB) + " " + std::to_string(openKiB) +
                                  " " + std::to_string(peaks.stroke) + " " + std::to_string(peaks.save)
                            : "failed";
    [[maybe_unused]] auto written = ::write(reportFd, report.data(), report.size());
    ::close(reportFd);
    std::_Exit(ok ? 0 : 1);
}

// ---- the parent: a child per case

struct ChildReport {
    bool ok = false;
    double peakMiB = 0, baselineMiB = 0, openMiB = 0, strokeMiB = 0, saveMiB = 0, seconds = 0;
};

ChildReport runInChild(const std::string& benchmarkName) {
    ChildReport result;
    const Fixture& f = fixture();
    int fds[2];
    if (::pipe(fds) != 0) return result;
    // The child runs only this benchmark, reports through the pipe, and keeps quiet.
    const std::string filter = "--benchmark_filter=^" + benchmarkName + "/";
    std::vector<std::string> variables{std::string(kReportFdVariable) + "=" + std::to_string(fds[1]),
                                       std::string(kDrawingVariable) + "=" + f.drawing.string(),
                                       std::string(kHomeVariable) + "=" + f.home.string()};
    std::vector<char*> environment;
    for (auto& v : variables) environment.push_back(v.data());
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LUMIGRA_MEMORY_", 15) != 0) environment.push_back(*e);
    environment.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::vector<char*> arguments{program.data(), const_cast<char*>(filter.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string report;
    char buffer[256];
    for (ssize_t n; spawned == 0 && (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    if (spawned == 0) ::waitpid(child, &status, 0);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long peak = 0, baseline = 0, opened = 0, stroked = 0, saved = 0;
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(report.c_str(), "%ld %ld %ld %ld %ld", &peak, &baseline, &opened, &stroked, &saved) != 5)
        return result;
    result.ok = true;
    result.peakMiB = double(peak) / 1024.0;
    result.baselineMiB = double(baseline) / 1024.0;
    result.openMiB = double(opened) / 1024.0;
    result.strokeMiB = double(stroked) / 1024.0;
    result.saveMiB = double(saved) / 1024.0;
    return result;
}

void peakMemoryBench(benchmark::State& state, const char* name, Case which) {
    if (const char* fd = std::getenv(kReportFdVariable)) runChild(which, std::atoi(fd));
    for (auto _ : state) {
        ChildReport report = runInChild(name);
        if (!report.ok) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        state.SetIterationTime(report.seconds);
        state.counters["peak_MiB"] = report.peakMiB;
        state.counters["baseline_MiB"] = report.baselineMiB;
        state.counters["raw_MiB"] = kRawMiB;
        state.counters["ratio"] = report.peakMiB / kRawMiB;
        if (which != Case::Open) {
            state.counters["open_MiB"] = report.openMiB;
            state.counters["stroke_MiB"] = report.strokeMiB;
        }
        if (which == Case::StrokeSave) state.counters["save_MiB"] = report.saveMiB;
    }
}

void BM_OpenDrawing4096PeakMemory(benchmark::State& state) { peakMemoryBench(state, "BM_OpenDrawing4096PeakMemory", Case::Open); }
void BM_OpenStrokeSave4096PeakMemory(benchmark::State& state) {
    peakMemoryBench(state, "BM_OpenStrokeSave4096PeakMemory", Case::StrokeSave);
}
void BM_WetThenPencil4096PeakMemory(benchmark::State& state) {
    peakMemoryBench(state, "BM_WetThenPencil4096PeakMemory", Case::WetThenPencil);
}

BENCHMARK(BM_OpenDrawing4096PeakMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenStrokeSave4096PeakMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WetThenPencil4096PeakMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
