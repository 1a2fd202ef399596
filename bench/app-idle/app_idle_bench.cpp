// What an idle window costs: the real program on its own Xvfb screen, showing a new
// drawing and left alone. After it settled, the processor time of all its threads and
// their wake-ups (context switches) are read from /proc over ten seconds. Counters:
// cpu_percent (100 is one core busy) and wakeups_per_second.
//
// Needs Xvfb and xdotool (scripts/install-deps). The program runs with a private home and
// temporary folder, so a Lumigra already running elsewhere is neither reached nor disturbed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kSettle = 6s;
constexpr auto kMeasured = 10s;

// A child process that is stopped (and waited for) when it goes out of scope.
class Child {
public:
    Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
        std::vector<char*> argv, envp;
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    }
    ~Child() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 50; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(100ms);
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
};

std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

struct Usage {
    double cpuSeconds = 0;                           // the whole process, ended threads too
    std::map<std::string, unsigned long long> switches;  // context switches by thread
};

unsigned long long switchesSince(const Usage& before, const Usage& after) {
    unsigned long long total = 0;
    for (const auto& [thread, count] : after.switches) {
        auto it = before.switches.find(thread);
        total += count - (it == before.switches.end() ? 0 : std::min(count, it->second));
    }
    return total;
}

std::optional<Usage> usageOf(pid_t pid) {
    const fs::path process = "/proc/" + std::to_string(pid);
    std::ifstream stat(process / "stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stoull(field);
    Usage usage;
    usage.cpuSeconds = double(ticks) / double(::sysconf(_SC_CLK_TCK));
    std::error_code error;
    for (const auto& task : fs::directory_iterator(process / "task", error)) {
        std::ifstream status(task.path() / "status");
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                usage.switches[task.path().filename().string()] += std::stoull(line.substr(line.find(':') + 1));
    }
    return usage;
}

void BM_IdleWindow(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    if (run("command -v Xvfb").empty() || run("command -v xdotool").empty()) {
        state.SkipWithError("Xvfb and xdotool are needed (scripts/install-deps)");
        return;
    }
    // Declared before the programs, so it is removed after they ended.
    struct TemporaryHome {
        fs::path path = fs::temp_directory_path() / ("lumigra-idle-bench-" + std::to_string(::getpid()));
        ~TemporaryHome() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } temporary;
    const fs::path& home = temporary.path;
    fs::create_directories(home / "tmp");

    // Xvfb picks a free display and writes its number to the pipe.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> baseEnvironment;
    for (char** e = environ; *e; ++e) baseEnvironment.emplace_back(*e);
    Child xvfb({"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", screen, "-nolisten", "tcp"},
               baseEnvironment);
    ::close(pipeEnds[1]);
    std::string displayNumber;
    char c;
    while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n') displayNumber += c;
    ::close(pipeEnds[0]);
    if (displayNumber.empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const std::string display = ":" + displayNumber;

    std::vector<std::string> environment = baseEnvironment;
    environment.push_back("DISPLAY=" + display);
    environment.push_back("QT_QPA_PLATFORM=xcb");
    environment.push_back("LUMIGRA_HOME=" + home.string());
    environment.push_back("TMPDIR=" + (home / "tmp").string());
    environment.push_back("ALSOFT_DRIVERS=null");
    Child app({LUMIGRA_APP_PATH}, environment);

    const std::string find = "DISPLAY=" + display + " xdotool search --sync --onlyvisible --name Lumigra 2>/dev/null | head -1";
    const std::string window = run("timeout 20 sh -c '" + find + "'");
    if (window.empty() || !app.running()) {
        state.SkipWithError("the window did not appear");
        return;
    }
    // No window manager: the window is made as large as the screen by hand.
    run("DISPLAY=" + display + " xdotool windowsize " + window + " " + std::to_string(width) + " " +
        std::to_string(height));
    std::this_thread::sleep_for(kSettle);

    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto before = usageOf(app.pid());
        std::this_thread::sleep_for(kMeasured);
        const auto after = usageOf(app.pid());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (!before || !after) {
            state.SkipWithError("the program ended");
            break;
        }
        state.counters["cpu_percent"] = 100 * (after->cpuSeconds - before->cpuSeconds) / seconds;
        state.counters["wakeups_per_second"] = double(switchesSince(*before, *after)) / seconds;
    }
}

}  // namespace

BENCHMARK(BM_IdleWindow)
    ->Args({1024, 768})
    ->Args({1920, 1080})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
