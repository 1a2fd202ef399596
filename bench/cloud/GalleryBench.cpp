// A category page of 50 drawings out of 100,000, at the gallery service and in the
// embedded store, and votes per second with 32 clients voting at once.

#include "cloud/community/CommunityCategory.h"
#include "cloud/core/CloudJson.h"
#include "cloud/core/RecordSchema.h"
#include "cloud/database/EmbeddedDatabaseBackend.h"
#include "cloud/database/GalleryClientBackend.h"
#include "cloud/server/GalleryStore.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

namespace {

using namespace lumigra;
using namespace lumigra::cloud;
namespace fs = std::filesystem;

// Both stores are filled to this size, so a tenth of it, 10,000 drawings, is featured: 200 pages
// of 50, well past the 20 pages the deep case needs.
constexpr int kDrawings = 100'000;
constexpr int kPage = 50;
// A fixed time in milliseconds. The seeded drawings are dated backwards from it and the category
// is built with it, so the data and the query agree whenever the benchmark runs.
const Timestamp kNow{1'750'000'000'000};

// An unset variable and an empty one both give "", so callers need only test empty().
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The folder is made on the first call and reused for the rest of the process. The process id in
// its name keeps two runs at once out of each other's files.
fs::path scratch() {
    static fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("lumigra-bench-cloud-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

// The category is picked by its position in the list, so a change in the order of allCategories
// would quietly time another query.
CloudQuery featuredPage() {
    auto categories = CommunityCategory::allCategories({"Users", "nobody"}, {}, kNow, 3);
    return *categories[4].query;  // "Featured"
}

// The service's database holds 100,000 drawings, one in ten featured, made once.
std::string seedGallery() {
    // The work sits in the initializer of a static, so later calls return the name without
    // touching the database.
    static std::string publisher = [] {
        gallery::GalleryStore store(env("LUMIGRA_GALLERY_DB"), 1);
        std::string name = store.publisher("benchmark publisher").value();
        pqxx::connection connection(env("LUMIGRA_GALLERY_DB"));
        pqxx::work work(connection);
        // Only this publisher's drawings are counted, so other rows in the database do not pass
        // for seeded ones. If some are lacking the whole series is inserted again: the names are
        // fixed, B-1 to B-100000, and ON CONFLICT passes over those already there. Drawing g is
        // dated g minutes before kNow, the last about 69 days back.
        auto have = work.exec_params("SELECT count(*) FROM images WHERE user_name = $1", name)[0][0].as<long>();
        if (have < kDrawings)
            work.exec_params("INSERT INTO images (name, user_name, author_name, title, featured, created_at, creation_date) "
                             "SELECT 'B-' || g, $1, 'benchmark', 'drawing ' || g, CASE WHEN g % 10 = 0 THEN 1 ELSE 0 END, "
                             "$2::bigint - g::bigint * 60000, $2::bigint FROM generate_series(1, $3::integer) g ON CONFLICT DO NOTHING",
                             name, kNow.milliseconds, kDrawings);
        // Fresh statistics let PostgreSQL plan for the table as it now stands, not as it was
        // before the bulk insert.
        work.exec("ANALYZE images");
        // Without the commit the transaction would roll back when it is destroyed, and the rows
        // would be lost.
        work.commit();
        return name;
    }();
    return publisher;
}

void BM_GalleryCategoryPage(benchmark::State& state) {
    if (env("LUMIGRA_GALLERY_URL").empty() || env("LUMIGRA_GALLERY_DB").empty()) {
        state.SkipWithError("no gallery: set LUMIGRA_GALLERY_URL and LUMIGRA_GALLERY_DB (scripts/bench does)");
        return;
    }
    seedGallery();
    GalleryClientBackend client(env("LUMIGRA_GALLERY_URL"), std::make_shared<Keychain>("gallery", (scratch() / "keychain").string()),
                                (scratch() / "assets").string());
    const std::vector<std::string> keys{"voteCount", "user", "name", "createdAt"};
    auto first = client.query(featuredPage(), std::nullopt, keys, kPage);
    if (!first || first->records.size() != kPage || !first->next) {
        state.SkipWithError("the first page did not come");
        return;
    }
    // Deep in the category: the 20th page, through its cursor.
    std::optional<QueryCursor> cursor = first->next;
    // The first page's cursor opens page 2, and 18 further pages move it to the start of page 20,
    // after 19 × 50 = 950 drawings. The query argument is left empty because the cursor carries
    // its own.
    for (int i = 0; i < 18 && cursor; ++i) cursor = client.query({}, cursor, keys, kPage)->next;
    bool deep = state.range(0) != 0;
    for (auto _ : state) {
        // The cursor is not advanced here, so the deep case reads the same page on each pass.
        auto page = deep ? client.query({}, cursor, keys, kPage) : client.query(featuredPage(), std::nullopt, keys, kPage);
        if (!page || page->records.size() != kPage) state.SkipWithError("a page came short");
        benchmark::DoNotOptimize(page);
    }
}
// Real time is measured because the client mostly waits for the service, which its own processor
// time would not show.
BENCHMARK(BM_GalleryCategoryPage)->Arg(0)->Arg(1)->ArgNames({"deep"})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GalleryVotes32Clients(benchmark::State& state) {
    if (env("LUMIGRA_GALLERY_URL").empty() || env("LUMIGRA_GALLERY_DB").empty()) {
        state.SkipWithError("no gallery: set LUMIGRA_GALLERY_URL and LUMIGRA_GALLERY_DB (scripts/bench does)");
        return;
    }
    gallery::GalleryStore store(env("LUMIGRA_GALLERY_DB"), 1);
    std::string publisher = store.publisher("vote benchmark publisher").value();
    std::vector<std::string> images;
    for (int i = 0; i < 100; ++i) {
        gallery::NewImage image;
        image.title = "vote " + std::to_string(i);
        image.previewBytes = "p";
        images.push_back(store.publishImage(publisher, image)->recordName);
    }
    constexpr int kClients = 32;
    std::vector<std::unique_ptr<GalleryClientBackend>> clients;
    for (int c = 0; c < kClients; ++c) {
        // Clients have separate keychain and asset folders, so they do not share a stored
        // identity. The random suffix sets a repeated setup in one process apart from the last.
        auto base = scratch() / ("voter" + std::to_string(c) + "-" + std::to_string(std::rand()));
        clients.push_back(std::make_unique<GalleryClientBackend>(env("LUMIGRA_GALLERY_URL"), std::make_shared<Keychain>("gallery", (base / "keychain").string()),
                                                                 (base / "a").string()));
        // Asked for ahead of the timed loop, so that what a client's first call needs is not timed
        // with the votes.
        clients.back()->currentUserRecordName();
    }
    std::int64_t total = 0, failures = 0;
    for (auto _ : state) {
        std::atomic<std::int64_t> done{0}, failed{0};
        std::vector<std::thread> threads;
        for (int c = 0; c < kClients; ++c)
            threads.emplace_back([&, c] {
                // Each client votes for every drawing in an order of its own, then takes
                // every vote back.
                std::vector<std::string> order = images;
                // Seeding with the client's number gives it the same order on each pass but a
                // different one from its neighbours, so the clients do not move through the
                // drawings in step.
                std::shuffle(order.begin(), order.end(), std::mt19937(unsigned(c)));
                for (const auto& image : order) {
                    CloudRecord vote{record_types::Votes, "", {}, {}};
                    vote.set("image", RecordReference{image});
                    auto r = clients[c]->send("POST", "/v1/records/save", nlohmann::json{{"record", recordToJson(vote)}}.dump());
                    (r.status == 201 ? done : failed)++;
                }
                // Taking the votes back leaves the drawings as the pass found them, so the next
                // pass can expect 201 for a new vote again.
                for (const auto& image : order) (clients[c]->send("DELETE", "/v1/votes/" + image, "").status == 204 ? done : failed)++;
            });
        // The threads use this pass's counters by reference, so they must be joined before the
        // counters are read and go out of scope.
        for (auto& t : threads) t.join();
        total += done;
        failures += failed;
    }
    state.SetItemsProcessed(total);
    state.counters["failures"] = double(failures);
    // Votes given and votes taken back both count: a pass without failures adds 32 × 100 × 2 =
    // 6,400.
    state.counters["votes_per_s"] = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GalleryVotes32Clients)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_EmbeddedCategoryPage(benchmark::State& state) {
    // The library may call this function several times, to settle the iteration count and for both
    // arguments; the static keeps the import to once per process.
    static std::shared_ptr<EmbeddedDatabaseBackend> store = [] {
        auto s = EmbeddedDatabaseBackend::open((scratch() / "embedded").string());
        std::vector<CloudRecord> records;
        for (int g = 1; g <= kDrawings; ++g) {
            CloudRecord r{record_types::Images, "E-" + std::to_string(g), kNow, {}};
            r.set("user", RecordReference{"benchmark"});
            r.set("title", "drawing " + std::to_string(g));
            r.set("featured", std::int64_t{g % 10 == 0 ? 1 : 0});
            // The LL matters: 100,000 × 60,000 is 6,000,000,000, more than a 32-bit int holds.
            // Dates and featured flags follow the same pattern as the service's rows, so the two
            // benchmarks page through like data.
            r.set("createdAt", Timestamp{kNow.milliseconds - g * 60000LL});
            records.push_back(std::move(r));
        }
        s->importRecords(std::move(records));
        return s;
    }();
    const std::vector<std::string> keys{"voteCount", "user", "name", "createdAt"};
    auto first = store->query(featuredPage(), std::nullopt, keys, kPage);
    std::optional<QueryCursor> cursor = first->next;
    // The same walk as at the service, to the start of page 20.
    for (int i = 0; i < 18 && cursor; ++i) cursor = store->query({}, cursor, keys, kPage)->next;
    bool deep = state.range(0) != 0;
    for (auto _ : state) {
        auto page = deep ? store->query({}, cursor, keys, kPage) : store->query(featuredPage(), std::nullopt, keys, kPage);
        if (!page || page->records.size() != kPage) state.SkipWithError("a page came short");
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_EmbeddedCategoryPage)->Arg(0)->Arg(1)->ArgNames({"deep"})->Unit(benchmark::kMillisecond);

}  // namespace
