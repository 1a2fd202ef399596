// The gallery service under load, with 100,000 drawings published through the service's
// own publishing path: the first and a deep page of every category (p50 and p99), votes
// per second on one drawing from 32 clients (with their spread, and the count checked
// exact afterwards), and publishing a 1 MB drawing. Needs LUMIGRA_GALLERY_URL and
// LUMIGRA_GALLERY_DB (scripts/bench starts a throwaway gallery); the seeding is done once
// per database and takes a few minutes.

#include "cloud/community/CommunityCategory.h"
#include "cloud/core/CloudJson.h"
#include "cloud/core/RecordSchema.h"
#include "cloud/database/GalleryClientBackend.h"
#include "cloud/server/GalleryStore.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using namespace lumigra;
using namespace lumigra::cloud;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLoadDrawings = 100'000;
const char* const kLoadPublisher = "load benchmark publisher";

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

bool haveGallery(benchmark::State& state) {
    if (!env("LUMIGRA_GALLERY_URL").empty() && !env("LUMIGRA_GALLERY_DB").empty()) return true;
    state.SkipWithError("LUMIGRA_GALLERY_URL and LUMIGRA_GALLERY_DB are not set (scripts/bench starts a gallery)");
    return false;
}

fs::path scratch() {
    static fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("lumigra-bench-cloud-load-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

std::unique_ptr<GalleryClientBackend> newClient() {
    static std::atomic<int> clients{0};
    auto base = scratch() / ("client" + std::to_string(++clients));
    return std::make_unique<GalleryClientBackend>(env("LUMIGRA_GALLERY_URL"), std::make_shared<Keychain>("gallery", (base / "keychain").string()),
                                                  (base / "assets").string());
}

// 100,000 drawings published as the administrator publishes them, by 16 publishers at
// once: one in ten featured, one in 97 inspiring, one in 211 "pro" (featured 2).
std::string seedThroughThePublishingPath() {
    static std::string publisher = [] {
        gallery::GalleryStore admin(env("LUMIGRA_GALLERY_DB"), 1);
        std::string name = admin.publisher(kLoadPublisher).value();
        pqxx::connection connection(env("LUMIGRA_GALLERY_DB"));
        long have = pqxx::work(connection).exec_params("SELECT count(*) FROM images WHERE user_name = $1", name)[0][0].as<long>();
        std::atomic<long> next{have};
        std::vector<std::thread> threads;
        for (int t = 0; t < 16; ++t)
            threads.emplace_back([&] {
                gallery::GalleryStore store(env("LUMIGRA_GALLERY_DB"), 1);
                for (long i; (i = next++) < kLoadDrawings;) {
                    gallery::NewImage image;
                    image.title = "load " + std::to_string(i);
                    image.previewBytes = "load preview " + std::to_string(i);
                    image.createdAt = Timestamp{1'700'000'000'000 + i * 1000};
                    image.featured = i % 211 == 0 ? 2 : i % 10 == 0 ? 1 : 0;
                    image.inspiring = i % 97 == 0 ? 1 : 0;
                    store.publishImage(name, image);
                }
            });
        for (auto& t : threads) t.join();
        pqxx::nontransaction(connection).exec("ANALYZE");
        return name;
    }();
    return publisher;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(double(values.size()) * p))];
}

// One category's first page (deep 0) or its page 200 (deep 1), timed one request at a time.
void BM_LoadCategoryPage(benchmark::State& state) {
    if (!haveGallery(state)) return;
    const std::string publisher = seedThroughThePublishingPath();
    auto client = newClient();
    const std::string me = client->currentUserRecordName().value();
    auto categories = CommunityCategory::allCategories({record_types::Users, me}, {}, Timestamp::now(), 3);
    const auto& category = categories[std::size_t(state.range(0))];
    state.SetLabel(category.identifier + (state.range(1) ? ", page 200" : ", first page"));
    const KeyList keys = std::vector<std::string>{"voteCount", "user", "name", "createdAt"};
    std::optional<QueryCursor> start;
    if (state.range(1))
        for (int i = 0; i < 200; ++i) {
            auto page = client->query(*category.query, start, keys, 0);
            if (!page || !page->next) break;
            start = page->next;
        }
    std::vector<double> milliseconds;
    for (auto _ : state) {
        auto began = Clock::now();
        auto page = client->query(*category.query, start, keys, 0);
        milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
        if (!page) state.SkipWithError(page.error().message.c_str());
    }
    state.counters["p50_ms"] = percentile(milliseconds, 0.50);
    state.counters["p99_ms"] = percentile(milliseconds, 0.99);
}
BENCHMARK(BM_LoadCategoryPage)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->ArgNames({"category", "deep"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(200);

// 32 clients vote for one drawing and take their vote back, over and over, for 3 s.
// Printed: votes a second; the spread as the slowest and fastest second (slowest_s,
// fastest_s), the fewest and most votes one client had taken (client_min, client_max)
// and the latency of a vote (p50_ms, p99_ms).
void BM_LoadVotesOnOneDrawing(benchmark::State& state) {
    if (!haveGallery(state)) return;
    seedThroughThePublishingPath();
    gallery::GalleryStore admin(env("LUMIGRA_GALLERY_DB"), 1);
    gallery::NewImage image;
    image.title = "voted at once";
    image.previewBytes = "voted at once " + makeRecordName();
    const std::string drawing = admin.publishImage(admin.publisher(kLoadPublisher).value(), image)->recordName;
    std::vector<std::unique_ptr<GalleryClientBackend>> clients;
    for (int i = 0; i < 32; ++i) {
        clients.push_back(newClient());
        clients.back()->currentUserRecordName();
    }
    CloudRecord vote{record_types::Votes, "", {}, {}};
    vote.set("image", RecordReference{drawing});
    const std::string body = nlohmann::json{{"record", recordToJson(vote)}}.dump();
    std::vector<double> latencies;
    std::atomic<long> votes{0}, failures{0};
    std::vector<long> net(clients.size(), 0);
    // The spread: votes in each second of the run, and votes taken by each client.
    constexpr int kSeconds = 3;
    std::array<std::atomic<long>, kSeconds> perSecond{};
    std::vector<long> perClient(clients.size(), 0);
    for (auto _ : state) {
        std::mutex latenciesMutex;
        const auto start = Clock::now();
        const auto end = start + std::chrono::seconds(kSeconds);
        std::vector<std::thread> threads;
        for (std::size_t c = 0; c < clients.size(); ++c)
            threads.emplace_back([&, c] {
                std::vector<double> mine;
                while (Clock::now() < end) {
                    auto began = Clock::now();
                    bool give = net[c] == 0;
                    auto answer = give ? clients[c]->send("POST", "/v1/records/save", body)
                                       : clients[c]->send("DELETE", "/v1/votes/" + drawing, "");
                    mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
                    if (answer.status == (give ? 201 : 204)) {
                        net[c] = give ? 1 : 0;
                        ++votes;
                        ++perClient[c];
                        auto second = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
                        ++perSecond[std::size_t(std::clamp<long>(long(second), 0, kSeconds - 1))];
                    } else {
                        ++failures;
                    }
                }
                std::lock_guard lock(latenciesMutex);
                latencies.insert(latencies.end(), mine.begin(), mine.end());
            });
        for (auto& t : threads) t.join();
    }
    long expected = 0;
    for (long n : net) expected += n;
    pqxx::connection connection(env("LUMIGRA_GALLERY_DB"));
    pqxx::work work(connection);
    long counted = work.exec_params("SELECT image_vote_count($1)", drawing)[0][0].as<long>();
    long rows = work.exec_params("SELECT count(*) FROM votes WHERE image_name = $1", drawing)[0][0].as<long>();
    if (counted != expected || rows != expected) state.SkipWithError("the drawing's vote count is not exact");
    state.counters["votes_per_s"] = benchmark::Counter(double(votes), benchmark::Counter::kIsRate);
    state.counters["failures"] = double(failures);
    long slowest = perSecond[0], fastest = perSecond[0];
    for (const auto& n : perSecond) slowest = std::min<long>(slowest, n), fastest = std::max<long>(fastest, n);
    state.counters["slowest_s"] = double(slowest);
    state.counters["fastest_s"] = double(fastest);
    state.counters["client_min"] = double(*std::min_element(perClient.begin(), perClient.end()));
    state.counters["client_max"] = double(*std::max_element(perClient.begin(), perClient.end()));
    state.counters["p50_ms"] = percentile(latencies, 0.50);
    state.counters["p99_ms"] = percentile(latencies, 0.99);
}
BENCHMARK(BM_LoadVotesOnOneDrawing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Publishing one drawing with a 1 MB picture, as the administrator's command does.
void BM_LoadPublishOneMegabyte(benchmark::State& state) {
    if (!haveGallery(state)) return;
    gallery::GalleryStore admin(env("LUMIGRA_GALLERY_DB"), 1);
    const std::string publisher = admin.publisher(kLoadPublisher).value();
    std::string picture(1024 * 1024, '\0');
    std::uint32_t seed = 12345;
    std::vector<double> milliseconds;
    for (auto _ : state) {
        for (auto& c : picture) c = char((seed = seed * 1664525u + 1013904223u) >> 24);
        gallery::NewImage image;
        image.title = "one megabyte";
        image.previewBytes = picture;
        auto began = Clock::now();
        auto published = admin.publishImage(publisher, image);
        milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
        if (!published) state.SkipWithError(published.error().message.c_str());
    }
    state.counters["p50_ms"] = percentile(milliseconds, 0.50);
    state.counters["p99_ms"] = percentile(milliseconds, 0.99);
}
BENCHMARK(BM_LoadPublishOneMegabyte)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
