// lumigra-gallery-fuzz [--runs N] [--seconds S] [--seed X] [--only I] [--hang S]: feeds
// mutated gallery answers (fetch results, query pages, saved records, errors, sign-ups,
// cursors) to the readers the app uses on what the service sends. Input I is made from the
// seed and I alone, so a failing run is replayed with --only I.
//
// A reader may refuse an input (it throws or answers nothing); it must never crash, take
// longer than the hang limit (the run's number is printed and the program aborts) or ask
// for memory beyond 4 GB (the address space is capped; running out is a failure).

#include "cloud/core/BoundedJson.h"
#include "cloud/core/CloudJson.h"
#include "cloud/core/GalleryAnswers.h"

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace lumigra::cloud;
using nlohmann::json;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

struct Options {
    long long runs = 20000;
    double seconds = 0;  // 0: no time limit
    std::uint64_t seed = 0x6a11e5;
    long long only = -1;
    double hangSeconds = 20;
};

const std::vector<RecordID> kAskedIDs = {{"Images", "A"}, {"Images", "B"}};

CloudRecord sampleRecord(const std::string& name) {
    CloudRecord record;
    record.recordType = "Images";
    record.recordName = name;
    record.creationDate = {1700000000000};
    record.set("voteCount", std::int64_t{12});
    record.set("ratio", 1.25);
    record.set("title", std::string("Sea%20at%20dusk"));
    record.set("createdAt", Timestamp{1700000000123});
    record.set("user", RecordReference{"_user42"});
    record.set("thumbnail", AssetRef{std::string(64, 'c'), {}});
    return record;
}

// Well-formed answers of every kind the service gives.
std::vector<std::string> seedAnswers() {
    const json a = recordToJson(sampleRecord("A")), b = recordToJson(sampleRecord("B"));
    QueryCursor cursor{CloudQuery{"Images", {{"featured", CompareOp::Equal, std::int64_t{1}}}, {{"createdAt", false}}},
                       {Timestamp{1700000000000}}, "A"};
    return {
        json{{"results", {{{"record", a}}, {{"status", 404}, {"error", "gone"}}}}}.dump(),
        json{{"records", {a, b}}, {"cursor", cursorToText(cursor)}}.dump(),
        json{{"records", json::array()}, {"cursor", nullptr}}.dump(),
        json{{"record", b}}.dump(),
        json{{"error", "The drawing is not yours"}}.dump(),
        json{{"token", "0123456789abcdef"}, {"recordName", "_user42"}}.dump(),
        cursorToText(cursor),
    };
}

const std::vector<std::string> kTokens = {
    "{", "}", "[", "]", "\"", "\\", ":", ",", "\"i\"", "\"s\"", "\"t\"", "\"a\"", "\"r\"", "\"d\"", "null", "true",
    "1e999", "-9223372036854775809", "18446744073709551616", "0.0000001", "\"\\u0000\"", "\"\\ud800\"", "\"records\"",
    "\"results\"", "\"record\"", "\"cursor\"", "\"status\"", "\"fields\"", "\"type\"", "\"created\"", "\xff", "\xc3"};

std::string mutate(std::string text, const std::vector<std::string>& seeds, std::mt19937_64& random) {
    auto pick = [&](std::size_t bound) { return bound == 0 ? 0 : std::size_t(random() % bound); };
    const int steps = 1 + int(random() % 6);
    for (int step = 0; step < steps; ++step) {
        const std::size_t at = pick(text.size() + 1);
        switch (random() % 9) {
        case 0:  // flip a byte
            if (!text.empty()) text[pick(text.size())] ^= char(1 << (random() % 8));
            break;
        case 1: text.insert(at, kTokens[pick(kTokens.size())]); break;
        case 2: text.erase(at, pick(16) + 1); break;
        case 3: {  // repeat a stretch
            const std::size_t length = pick(std::min<std::size_t>(64, text.size() - std::min(at, text.size())) + 1);
            const std::string stretch = text.substr(at, length);
            for (std::size_t times = pick(8) + 1; times > 0; --times) text.insert(at, stretch);
            break;
        }
        case 4: {  // splice in part of another answer
            const std::string& other = seeds[pick(seeds.size())];
            const std::size_t from = pick(other.size());
            text.insert(at, other.substr(from, pick(other.size() - from) + 1));
            break;
        }
        case 5: {  // nest what follows, now and then absurdly deep
            const std::size_t depth = random() % 16 == 0 ? 50000 + pick(150000) : pick(80) + 1;
            const bool arrays = random() % 2 == 0;
            std::string opening;
            opening.reserve(depth * 5);
            for (std::size_t i = 0; i < depth; ++i) opening += arrays ? "[" : "{\"k\":";
            text.insert(at, opening);
            text.insert(std::min(text.size(), at + opening.size() + pick(32)), std::string(depth, arrays ? ']' : '}'));
            break;
        }
        case 6: text.resize(at); break;  // cut short
        case 7: text.insert(at, std::string(pick(4096) + 1, char(' ' + random() % 95))); break;
        default: text.insert(at, std::to_string(std::int64_t(random()))); break;
        }
    }
    return text;
}

// Every reader the client runs over an answer; refusals are fine, nothing else is.
void readEveryWay(const std::string& answer) {
    auto refusing = [](auto read) {
        try {
            read();
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
        }
    };
    refusing([&] { (void)fetchResultsFromAnswer(answer, kAskedIDs); });
    refusing([&] { (void)queryPageFromAnswer(answer); });
    refusing([&] { (void)recordOfAnswer(answer); });
    refusing([&] { (void)errorMessageOfAnswer(answer); });
    refusing([&] { (void)stringMemberOfAnswer(answer, "token"); });
    refusing([&] { (void)cursorFromText(answer); });
    refusing([&] {
        const json parsed = parseBoundedJson(answer);
        if (parsed.is_discarded()) return;
        // What was read is also written again (records travel back in saves).
        (void)parsed.dump();
        refusing([&] { (void)recordToJson(recordFromJson(parsed)).dump(); });
        refusing([&] { (void)queryToJson(queryFromJson(parsed)).dump(); });
        refusing([&] { (void)valueToJson(valueFromJson(parsed)).dump(); });
    });
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help") return false;
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (name == "--runs") options.runs = std::atoll(value);
        else if (name == "--seconds") options.seconds = std::atof(value);
        else if (name == "--seed") options.seed = std::strtoull(value, nullptr, 0);
        else if (name == "--only") options.only = std::atoll(value);
        else if (name == "--hang") options.hangSeconds = std::atof(value);
        else return false;
    }
    return options.runs >= 0 && options.hangSeconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs("usage: lumigra-gallery-fuzz [--runs N] [--seconds S] [--seed X] [--only I] [--hang S]\n", stderr);
        return 2;
    }
    if (!kUnderAddressSanitizer) {
        // The sanitizer reserves a vast address space of its own; elsewhere 4 GB is the cap.
        const rlimit cap{4ull << 30, 4ull << 30};
        setrlimit(RLIMIT_AS, &cap);
    }

    std::atomic<long long> current = -1;
    std::atomic<bool> finished = false;
    std::thread watchdog([&] {
        long long watched = -2;
        auto since = std::chrono::steady_clock::now();
        while (!finished) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const long long now = current;
            if (now != watched) {
                watched = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count() > options.hangSeconds) {
                std::fprintf(stderr, "gallery-fuzz: run %lld hung for over %.0f s (seed %#llx)\n", now, options.hangSeconds,
                             static_cast<unsigned long long>(options.seed));
                std::abort();
            }
        }
    });

    const std::vector<std::string> seeds = seedAnswers();
    const auto start = std::chrono::steady_clock::now();
    long long ran = 0;
    const long long first = options.only >= 0 ? options.only : 0;
    const long long last = options.only >= 0 ? options.only + 1 : options.runs;
    for (long long run = first; run < last; ++run) {
        if (options.seconds > 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > options.seconds)
            break;
        std::mt19937_64 random(options.seed ^ (std::uint64_t(run) * 0x9e3779b97f4a7c15ull));
        const std::string answer = mutate(seeds[std::size_t(random() % seeds.size())], seeds, random);
        current = run;
        try {
            readEveryWay(answer);
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "gallery-fuzz: run %lld asked for more memory than the cap allows\n", run);
            finished = true;
            watchdog.join();
            return 1;
        }
        ++ran;
    }
    finished = true;
    watchdog.join();
    std::printf("gallery-fuzz: %lld runs in %.1f s, seed %#llx, no crash\n", ran,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                static_cast<unsigned long long>(options.seed));
    return 0;
}
