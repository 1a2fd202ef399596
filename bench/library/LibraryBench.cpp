// The library's folder listings: a folder of 5000 drawings listed and sorted (by name,
// by modification date), and the time from a change on disk (a drawing created by
// another writer) to the sections' row update on the main queue.

#include "library/disk/LibraryNames.h"
#include "library/presenter/FolderPresenter.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/RunLoop.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace lumigra::library;

constexpr int kDrawings = 5000;

struct LibraryFolder {
    fs::path home, folder;
    LibraryFolder() {
        std::string pattern = (fs::temp_directory_path() / "lumigra-bench-XXXXXX").string();
        home = ::mkdtemp(pattern.data());
        lumigra::platform::AppPaths::setHomeOverride(home.string());
        folder = home / "Drawings" / "Desk|Bench";
        fs::create_directories(folder);
        for (int i = 0; i < kDrawings; ++i) std::ofstream(folder / ("Drawing " + std::to_string(i) + ".lmz")) << i;
        for (const auto* marker : {".hidden", ".folder-color-1-model-1.png"}) std::ofstream(folder / marker) << "";
    }
    ~LibraryFolder() {
        std::error_code error;
        fs::remove_all(home, error);
        lumigra::platform::AppPaths::setHomeOverride(std::nullopt);
    }
};

LibraryFolder& libraryFolder() {
    static LibraryFolder folder;
    return folder;
}

std::shared_ptr<FilePresenterSection> drawingsSection(std::string sortKey, bool ascending) {
    FilePresenterSection::Configuration configuration;
    configuration.predicate = [](const Path& url) { return syncURL(url).extension() == ".lmz"; };
    configuration.sortDescriptors = {{std::move(sortKey), ascending}};
    configuration.resourceKeys = kResourceThumbnail | kResourceThumbnailSize;
    auto section = std::make_shared<FilePresenterSection>(std::move(configuration));
    section->setDirectory([] { return libraryFolder().folder; });
    return section;
}

void BM_ListAndSort5000Drawings(benchmark::State& state, std::string sortKey, bool ascending) {
    auto section = drawingsSection(std::move(sortKey), ascending);
    for (auto _ : state) {
        section->reloadData();
        benchmark::DoNotOptimize(section->itemCount());
    }
    if (section->itemCount() != kDrawings) state.SkipWithError("listing incomplete");
}
BENCHMARK_CAPTURE(BM_ListAndSort5000Drawings, by_name, std::string("lastPathComponent"), true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListAndSort5000Drawings, by_modification_date, std::string("NSFileModificationDate"), false)
    ->Unit(benchmark::kMillisecond);

// From a drawing written into the folder to the row update reaching the main queue.
void BM_DiskChangeReachesTheSections(benchmark::State& state) {
    auto presenter = FolderPresenter::make(libraryFolder().folder, {drawingsSection("NSFileModificationDate", false)});
    int heard = 0;
    presenter->setChangeHandler([&](std::size_t, const SectionChange&) { ++heard; });
    presenter->start();
    int round = 0;
    for (auto _ : state) {
        const int before = heard;
        const auto file = libraryFolder().folder / ("New " + std::to_string(round++) + ".lmz");
        std::ofstream(file) << "new";
        while (heard == before) lumigra::platform::RunLoop::main().runOnce();
        state.PauseTiming();
        std::error_code error;
        fs::remove(file, error);
        // Let the removal reach the sections before the next round.
        const int removed = heard;
        while (heard == removed) lumigra::platform::RunLoop::main().runOnce();
        state.ResumeTiming();
    }
    presenter->stop();
}
BENCHMARK(BM_DiskChangeReachesTheSections)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

namespace {

// One comparison of a section with its folder after one drawing came (the work the
// presenter's worker queue does per change).
void BM_DiffAfterOneNewDrawing(benchmark::State& state) {
    auto section = drawingsSection("NSFileModificationDate", false);
    section->reloadData();
    const auto file = libraryFolder().folder / "Diffed.lmz";
    for (auto _ : state) {
        std::ofstream(file) << "new";
        benchmark::DoNotOptimize(section->reloadItems(file, std::nullopt));
        state.PauseTiming();
        std::error_code error;
        fs::remove(file, error);
        section->reloadItems(std::nullopt, file);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DiffAfterOneNewDrawing)->Unit(benchmark::kMillisecond);

}  // namespace
