// The gallery service under load, with 100,000 drawings (LUMIGRA_LOAD_DRAWINGS for more)
// published through the service's own publishing path: the first, a middle and the last
// page of every category (p50 and p99), votes per second on one drawing from 32 clients
// (with their spread, and the count checked exact afterwards), and publishing a 1 MB
// drawing. Needs LUMIGRA_GALLERY_URL and LUMIGRA_GALLERY_DB (scripts/bench starts a
// throwaway gallery); the seeding is done once per database and takes a few minutes.
//
// Past 100,000 drawings publishing one at a time would take hours: the first 100,000 go
// through the publishing path and the rest are loaded with PostgreSQL's COPY in the rows
// publishing writes (asset, drawing, counters), which the output says.

#include "cloud/community/CommunityCategory.h"
#include "cloud/core/CloudJson.h"
#include "cloud/core/RecordSchema.h"
#include "cloud/core/Sha256.h"
#include "cloud/database/GalleryClientBackend.h"
#include "cloud/server/GalleryStore.h"
#include "cloud/server/GalleryTables.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

using namespace lumigra;
using namespace lumigra::cloud;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Drawings seeded one at a time through the publishing path; any beyond are bulk-loaded.
constexpr long kThroughThePath = 100'000;
const char* const kLoadPublisher = "load benchmark publisher";

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

long loadDrawings() {
    const std::string asked = env("LUMIGRA_LOAD_DRAWINGS");
    return asked.empty() ? kThroughThePath : std::max(1L, std::stol(asked));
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

// The i-th drawing of the load: one in ten featured, one in 97 inspiring, one in 211
// "pro" (featured 2), a second apart.
gallery::NewImage loadImage(long i) {
    gallery::NewImage image;
    image.title = "load " + std::to_string(i);
    image.previewBytes = "load preview " + std::to_string(i);
    image.createdAt = Timestamp{1'700'000'000'000 + i * 1000};
    image.featured = i % 211 == 0 ? 2 : i % 10 == 0 ? 1 : 0;
    image.inspiring = i % 97 == 0 ? 1 : 0;
    return image;
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Drawings [from, to) published as the administrator publishes them, by 16 publishers at once.
void publishThroughThePath(const std::string& publisher, long from, long to) {
    std::atomic<long> next{from};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t)
        threads.emplace_back([&] {
            gallery::GalleryStore store(env("LUMIGRA_GALLERY_DB"), 1);
            for (long i; (i = next++) < to;) store.publishImage(publisher, loadImage(i));
        });
    for (auto& t : threads) t.join();
}

// Drawings [from, to) written with COPY as publishing writes them: the picture as an
// asset (thumbnail and preview alike), the drawing's row, and the author's post count
// (set once at the end instead of row by row, where one counter row updated a million
// times in one transaction would take far longer than the load itself).
void copyTheRest(pqxx::connection& connection, const std::string& publisher, long from, long to) {
    pqxx::work work(connection);
    const std::string author = work.exec_params("SELECT display_name FROM users WHERE name = $1", publisher)[0][0].as<std::string>();
    const std::int64_t now = Timestamp::now().milliseconds;
    work.exec("ALTER TABLE images DISABLE TRIGGER images_counted");
    {
        pqxx::stream_to assets(work, "assets", std::vector<std::string>{"hash", "size", "bytes", "creation_date"});
        for (long i = from; i < to; ++i) {
            const std::string bytes = loadImage(i).previewBytes;
            std::string hex = "\\x";
            for (unsigned char c : bytes) {
                char pair[3];
                std::snprintf(pair, sizeof pair, "%02x", c);
                hex += pair;
            }
            assets << std::make_tuple(sha256Hex(bytes), std::int64_t(bytes.size()), hex, now);
        }
        assets.complete();
    }
    {
        pqxx::stream_to images(work, "images",
                               std::vector<std::string>{"name", "user_name", "author_name", "title", "thumbnail", "preview", "featured",
                                                        "inspiring", "created_at", "creation_date"});
        for (long i = from; i < to; ++i) {
            const gallery::NewImage image = loadImage(i);
            const std::string hash = sha256Hex(image.previewBytes);
            images << std::make_tuple(makeRecordName(), publisher, author, image.title, hash, hash, image.featured, image.inspiring,
                                      image.createdAt->milliseconds, now);
        }
        images.complete();
    }
    work.exec("ALTER TABLE images ENABLE TRIGGER images_counted");
    work.exec_params("UPDATE users SET post_count = (SELECT count(*) FROM images WHERE user_name = $1) WHERE name = $1", publisher);
    work.commit();
}

// Every 13th drawing gets three votes from three voters, so "Popular" has its share:
// the vote rows, and the counters a fold of their lines of change leaves (drawing, voter,
// author), set in one statement each for the same reason as the post count.
void voteForEveryThirteenth(pqxx::connection& connection, const std::string& publisher) {
    pqxx::work work(connection);
    const std::int64_t now = Timestamp::now().milliseconds;
    for (int v = 1; v <= 3; ++v)
        work.exec_params("INSERT INTO users (name, token_hash, display_name, creation_date, token_expires_at) "
                         "VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING",
                         "LOAD-VOTER-" + std::to_string(v), sha256Hex("load voter " + std::to_string(v)),
                         "load voter " + std::to_string(v), now, now + gallery::GalleryStore::kTokenLifeMilliseconds);
    work.exec("ALTER TABLE votes DISABLE TRIGGER votes_counted");
    work.exec_params("INSERT INTO votes (name, image_name, user_name, created_at, creation_date) "
                     "SELECT gen_random_uuid()::text, i.name, v.name, $2, $2 FROM images i "
                     "CROSS JOIN (SELECT name FROM users WHERE name LIKE 'LOAD-VOTER-%') v "
                     "WHERE i.user_name = $1 AND i.title LIKE 'load %' AND (i.created_at / 1000) % 13 = 0 "
                     "ON CONFLICT DO NOTHING",
                     publisher, now);
    work.exec("ALTER TABLE votes ENABLE TRIGGER votes_counted");
    work.exec("UPDATE images i SET vote_count = c.n FROM (SELECT image_name, count(*) AS n FROM votes GROUP BY 1) c "
              "WHERE i.name = c.image_name AND i.vote_count <> c.n");
    work.exec("UPDATE users u SET vote_count = c.n FROM (SELECT user_name, count(*) AS n FROM votes GROUP BY 1) c "
              "WHERE u.name = c.user_name");
    work.exec_params("DELETE FROM user_like_shards WHERE user_name = $1", publisher);
    work.exec_params("INSERT INTO user_like_shards (user_name, shard, like_count) "
                     "SELECT $1, hashtext(v.user_name) & 15, count(*) FROM votes v JOIN images i ON i.name = v.image_name "
                     "WHERE i.user_name = $1 GROUP BY 2",
                     publisher);
    work.commit();
}

std::string seedDrawings() {
    static std::string publisher = [] {
        gallery::GalleryStore admin(env("LUMIGRA_GALLERY_DB"), 1);
        std::string name = admin.publisher(kLoadPublisher).value();
        pqxx::connection connection(env("LUMIGRA_GALLERY_DB"));
        auto count = [&] {
            return pqxx::work(connection).exec_params("SELECT count(*) FROM images WHERE user_name = $1 AND title LIKE 'load %'", name)[0][0].as<long>();
        };
        const long target = loadDrawings(), have = count(), pathTarget = std::min(target, kThroughThePath);
        if (have >= target) return name;
        auto started = Clock::now();
        if (have < pathTarget) {
            publishThroughThePath(name, have, pathTarget);
            std::fprintf(stderr, "seeded drawings %ld to %ld through the publishing path in %.0f s\n", have, pathTarget,
                         secondsSince(started));
        }
        if (target > pathTarget) {
            started = Clock::now();
            copyTheRest(connection, name, std::max(have, pathTarget), target);
            std::fprintf(stderr, "seeded drawings %ld to %ld with PostgreSQL's COPY in %.0f s\n", std::max(have, pathTarget), target,
                         secondsSince(started));
        }
        started = Clock::now();
        voteForEveryThirteenth(connection, name);
        pqxx::nontransaction(connection).exec("VACUUM ANALYZE");
        std::fprintf(stderr, "gave every 13th drawing three votes and analyzed in %.0f s; %ld drawings in all\n", secondsSince(started),
                     count());
        return name;
    }();
    return publisher;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(double(values.size()) * p))];
}

const char* sqlComparison(CompareOp op) {
    switch (op) {
    case CompareOp::Equal: return " = ";
    case CompareOp::NotEqual: return " <> ";
    case CompareOp::Less: return " < ";
    case CompareOp::LessEqual: return " <= ";
    case CompareOp::Greater: return " > ";
    case CompareOp::GreaterEqual: return " >= ";
    }
    return " = ";
}

// How many drawings a category holds, and the cursor after its n-th (from 1), read in
// PostgreSQL with the category's own conditions on the service's columns, so a page deep
// in the order is timed without paging through everything before it.
struct CategoryRows {
    long count = 0;
    std::function<QueryCursor(long n)> cursorAfter;
};

CategoryRows categoryRows(const CloudQuery& query) {
    const gallery::TableMap& table = *gallery::tableFor(record_types::Images);
    std::string where = "TRUE";
    std::vector<std::string> values;
    for (const auto& c : query.conditions) {
        const gallery::ColumnMap* column = table.column(c.field);
        std::string value = std::visit(
            [](const auto& x) -> std::string {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::int64_t>) return std::to_string(x);
                else if constexpr (std::is_same_v<T, Timestamp>) return std::to_string(x.milliseconds);
                else if constexpr (std::is_same_v<T, RecordReference>) return x.recordName;
                else if constexpr (std::is_same_v<T, std::string>) return x;
                else return {};
            },
            c.value);
        values.push_back(value);
        where += " AND " + column->filtered() + sqlComparison(c.op) + gallery::castParameter(int(values.size()), column->type);
    }
    auto connection = std::make_shared<pqxx::connection>(env("LUMIGRA_GALLERY_DB"));
    CategoryRows rows;
    rows.count = pqxx::work(*connection).exec_params("SELECT count(*) FROM images WHERE " + where,
                                                     pqxx::prepare::make_dynamic_params(values))[0][0].as<long>();
    rows.cursorAfter = [connection, where, values, query](long n) {
        auto row = pqxx::work(*connection).exec_params("SELECT created_at, name FROM images WHERE " + where +
                                                           " ORDER BY created_at DESC, name DESC OFFSET " + std::to_string(n - 1) +
                                                           " LIMIT 1",
                                                       pqxx::prepare::make_dynamic_params(values))[0];
        return QueryCursor{query, {Timestamp{row[0].as<std::int64_t>()}}, row[1].as<std::string>()};
    };
    return rows;
}

// One category's first page (page 0), the page in the middle of its order (page 1) or
// its last page (page 2), timed one request at a time. "My Drawings" is the publisher's,
// which holds every drawing.
void BM_LoadCategoryPage(benchmark::State& state) {
    if (!haveGallery(state)) return;
    const std::string publisher = seedDrawings();
    auto client = newClient();
    client->currentUserRecordName().value();
    auto categories = CommunityCategory::allCategories({record_types::Users, publisher}, {}, Timestamp::now(), 3);
    const auto& category = categories[std::size_t(state.range(0))];
    const KeyList keys = std::vector<std::string>{"voteCount", "user", "name", "createdAt"};
    const CategoryRows rows = categoryRows(*category.query);
    const long pageSize = kDefaultPageSize;
    // The page starts after `skipped` drawings.
    long skipped = 0;
    if (state.range(1) == 1) skipped = rows.count / 2 / pageSize * pageSize;
    if (state.range(1) == 2) skipped = rows.count > 0 ? (rows.count - 1) / pageSize * pageSize : 0;
    std::optional<QueryCursor> start;
    if (skipped > 0) start = rows.cursorAfter(skipped);
    state.SetLabel(category.identifier + ", " + std::to_string(rows.count) + " drawings, " +
                   (state.range(1) == 0 ? "first page" : state.range(1) == 1 ? "middle page" : "last page") + " (after " +
                   std::to_string(skipped) + ")");
    std::vector<double> milliseconds;
    for (auto _ : state) {
        auto began = Clock::now();
        auto page = client->query(*category.query, start, keys, 0);
        milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
        if (!page) state.SkipWithError(page.error().message.c_str());
        else if (rows.count > 0 && page->records.empty()) state.SkipWithError("the page is empty");
    }
    state.counters["p50_ms"] = percentile(milliseconds, 0.50);
    state.counters["p99_ms"] = percentile(milliseconds, 0.99);
}
BENCHMARK(BM_LoadCategoryPage)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1, 2}})
    ->ArgNames({"category", "page"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(200);

// 32 clients vote for one drawing and take their vote back, over and over, for 3 s.
// Printed: votes a second; the spread as the slowest and fastest second (slowest_s,
// fastest_s), the fewest and most votes one client had taken (client_min, client_max)
// and the latency of a vote (p50_ms, p99_ms).
void BM_LoadVotesOnOneDrawing(benchmark::State& state) {
    if (!haveGallery(state)) return;
    seedDrawings();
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
