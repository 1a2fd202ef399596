// lumigra-fuzz: hands mutated files to the readers of files from outside.
//
//   lumigra-fuzz TARGET|all [--runs N] [--cpu-seconds S] [--seed S] [--out FOLDER]
//   lumigra-fuzz TARGET --replay FILE      (reads one saved input, as a failing run did)
//
// Each run mutates one of the target's sound files with a generator seeded from --seed
// (fixed by default, so every machine sees the same files, in the same order) and reads
// the result. It stops after N runs, or earlier once the process has used S seconds of
// CPU time (all threads), so a slow or busy machine runs a shorter prefix of the same
// sequence rather than taking longer. A crash or a read that takes longer than 20 s
// stops the program with the input saved in FOLDER (the working folder by default) as
// "<target>-failure.bin"; the address space is capped at 4 GB, so a reader that asks
// for more fails to allocate (and aborts) rather than taking the machine's memory.
// Exit status 0 when every run ended.

#include "AllocationCheck.h"
#include "FuzzTargets.h"

#include "documents/Document.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/UserDefaults.h"

#include <QGuiApplication>

#include <chrono>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using lumigra::fuzz::Bytes;

namespace {

constexpr unsigned kSecondsPerRead = 20;
constexpr rlim_t kAddressSpace = rlim_t(4) << 30;

// What the signal handlers need: only plain data, written with write(2).
const Bytes* currentInput = nullptr;
char failurePath[4096] = {};
char failureNote[256] = {};

void saveInputAndDie(int signal) {
    const char* what = signal == SIGALRM ? "a read took longer than 20 s" : "a reader crashed or ran out of memory";
    if (::write(STDERR_FILENO, failureNote, std::strlen(failureNote)) < 0 ||
        ::write(STDERR_FILENO, what, std::strlen(what)) < 0 || ::write(STDERR_FILENO, "\n", 1) < 0) {
    }
    if (currentInput) {
        const int file = ::open(failurePath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file >= 0) {
            if (::write(file, currentInput->data(), currentInput->size()) < 0) {
            }
            ::close(file);
        }
    }
    std::signal(signal, SIG_DFL);
    if (signal == SIGALRM) _exit(3);
    std::raise(signal);
}

}  // namespace

[[noreturn]] void lumigra::fuzz::allocationFailed() {
    saveInputAndDie(SIGABRT);
    std::abort();
}

namespace {

// A stack overflow is one of the faults looked for: its handler needs a stack of its own.
void handleFailuresOnTheirOwnStack() {
    static std::vector<char> stack(1 << 16);
    stack_t alternate{};
    alternate.ss_sp = stack.data();
    alternate.ss_size = stack.size();
    ::sigaltstack(&alternate, nullptr);
    struct sigaction action {};
    action.sa_handler = saveInputAndDie;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGALRM}) ::sigaction(signal, &action, nullptr);
}

double processCPUSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

bool runsUnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

int usage() {
    std::fprintf(stderr, "usage: lumigra-fuzz TARGET|all [--runs N] [--cpu-seconds S] [--seed S] [--out FOLDER]\n"
                         "       lumigra-fuzz TARGET --replay FILE\ntargets:\n");
    for (const auto& target : lumigra::fuzz::fuzzTargets())
        std::fprintf(stderr, "  %-8s %s\n", target.name.c_str(), target.description.c_str());
    return 2;
}

Bytes readInput(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

int fuzz(const lumigra::fuzz::FuzzTarget& target, unsigned long runs, double cpuSeconds, std::uint64_t seed,
         const fs::path& out, const fs::path& replay) {
    const fs::path work = fs::temp_directory_path() / ("lumigra-fuzz-" + std::to_string(::getpid()) + "-" + target.name);
    fs::create_directories(work);
    lumigra::platform::AppPaths::setHomeOverride(work.string());
    lumigra::platform::UserDefaults::resetStandard();
    const auto seeds = target.seeds(work);
    if (seeds.empty()) {
        std::fprintf(stderr, "%s: no seed files\n", target.name.c_str());
        return 1;
    }
    std::snprintf(failurePath, sizeof failurePath, "%s", (out / (target.name + "-failure.bin")).c_str());
    if (!replay.empty()) {
        const Bytes input = readInput(replay);
        std::snprintf(failureNote, sizeof failureNote, "%s: %s: ", target.name.c_str(), replay.c_str());
        ::alarm(kSecondsPerRead);
        target.read(input, work);
        ::alarm(0);
        std::printf("%s: %s read without a crash or hang\n", target.name.c_str(), replay.c_str());
        return 0;
    }
    lumigra::fuzz::Mutator mutator(seed, target.words);
    const auto start = std::chrono::steady_clock::now();
    const double cpuAtStart = processCPUSeconds();
    unsigned long run = 0;
    for (; run < runs; ++run) {
        if (cpuSeconds > 0 && processCPUSeconds() - cpuAtStart > cpuSeconds) break;
        const Bytes input = mutator.mutate(seeds[run % seeds.size()]);
        std::snprintf(failureNote, sizeof failureNote, "%s: run %lu of seed %llu: ", target.name.c_str(), run,
                      static_cast<unsigned long long>(seed));
        currentInput = &input;
        ::alarm(kSecondsPerRead);
        target.read(input, work);
        ::alarm(0);
        currentInput = nullptr;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %lu runs in %.1f s (%.1f s of CPU), no crash or hang\n", target.name.c_str(), run, seconds,
                processCPUSeconds() - cpuAtStart);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string which = argv[1];
    unsigned long runs = 500;
    double cpuSeconds = 0;
    std::uint64_t seed = 20261216;
    fs::path out = fs::current_path();
    fs::path replay;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--runs") runs = std::strtoul(argv[i + 1], nullptr, 10);
        else if (option == "--cpu-seconds") cpuSeconds = std::strtod(argv[i + 1], nullptr);
        else if (option == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (option == "--out") out = argv[i + 1];
        else if (option == "--replay") replay = argv[i + 1];
        else return usage();
    }
    if ((argc - 2) % 2 != 0) return usage();
    // AddressSanitizer reserves terabytes of address space; it has its own cap.
    if (!runsUnderAddressSanitizer()) {
        const rlimit limit{kAddressSpace, kAddressSpace};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    handleFailuresOnTheirOwnStack();
    // Documents post to the main queue; the headless platform runs it without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    lumigra::Document::setScreenSize(1024, 768);

    int status = 0;
    bool found = false;
    for (const auto& target : lumigra::fuzz::fuzzTargets()) {
        if (which != "all" && which != target.name) continue;
        found = true;
        status |= fuzz(target, runs, cpuSeconds, seed, out, replay);
    }
    return found ? status : usage();
}
