/*
 * Turns kernel memory signals into a rate-limited warning posted on the main queue.
 * startMonitoring() picks one source and hands it to a detached thread that blocks in poll().
 * After a wake the thread rereads the figures and calls postWarning() only when they show a
 * shortage. The functions that parse and judge the figures take plain text or maps, so they can be
 * run without the kernel files.
 */
#include "platform/system/MemoryPressure.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace lumigra::platform {

namespace {

// A file that cannot be opened gives an empty text.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Tasks stalled on memory for 150 ms within 2 s: the system is short of memory. A 2 s
// window is what an unprivileged process may ask for.
int openPressureTrigger() {
    const int fd = ::open("/proc/pressure/memory", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    const char trigger[] = "some 150000 2000000";
    // The length includes the closing NUL. The trigger lives as long as the descriptor, so it is
    // returned open and watchPressure() closes it.
    if (::write(fd, trigger, std::strlen(trigger) + 1) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void watchPressure(int fd) {
    pollfd watched{fd, POLLPRI, 0};
    for (;;) {
        const int ready = ::poll(&watched, 1, -1);
        // The wait has no timeout, and a signal that interrupts it is no failure, so the loop just
        // waits again.
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || (watched.revents & (POLLERR | POLLNVAL))) break;
        if ((watched.revents & POLLPRI) && MemoryPressure::availableMemoryIsLow(readText("/proc/meminfo")))
            MemoryPressure::postWarning();
    }
    ::close(fd);
}

// The kernel wakes pollers of a cgroup file when it changes; the counters say whether it
// was a shortage.
void watchMemoryEvents(std::filesystem::path file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    // The counters are running totals, so the first reading is the baseline: shortages from before
    // the watch began post no warning.
    auto counters = MemoryPressure::parseMemoryEvents(readText(file));
    pollfd watched{fd, POLLPRI, 0};
    for (;;) {
        const int ready = ::poll(&watched, 1, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || (watched.revents & POLLNVAL)) break;
        auto now = MemoryPressure::parseMemoryEvents(readText(file));
        if (MemoryPressure::memoryRanShort(counters, now)) MemoryPressure::postWarning();
        // The next wake is compared with this reading, so one rise warns once.
        counters = std::move(now);
        // Re-arms the notification: a kernfs file signals once per read.
        char buffer[512];
        ::lseek(fd, 0, SEEK_SET);
        while (::read(fd, buffer, sizeof buffer) > 0) {}
    }
    ::close(fd);
}

}  // namespace

bool MemoryPressure::availableMemoryIsLow(const std::string& meminfo) {
    std::optional<std::uint64_t> total, available;
    std::istringstream lines(meminfo);
    std::string name;
    std::uint64_t kilobytes = 0;
    std::string unit;
    // For "MemTotal: 16000 kB" the name keeps its colon, and getline below drops the unit.
    while (lines >> name >> kilobytes) {
        if (name == "MemTotal:") total = kilobytes;
        else if (name == "MemAvailable:") available = kilobytes;
        std::getline(lines, unit);
    }
    if (!total || !available || *total == 0) return true;
    // A tenth in whole numbers: of 16000 kB, 1599 available is low (15990 < 16000) and 1600 is
    // not.
    return *available * 10 < *total;
}

std::map<std::string, std::uint64_t> MemoryPressure::parseMemoryEvents(const std::string& text) {
    std::map<std::string, std::uint64_t> counters;
    std::istringstream lines(text);
    std::string name;
    std::uint64_t value = 0;
    while (lines >> name >> value) counters[name] = value;
    return counters;
}

bool MemoryPressure::memoryRanShort(const std::map<std::string, std::uint64_t>& before,
                                    const std::map<std::string, std::uint64_t>& after) {
    for (const char* name : {"high", "max", "oom"}) {
        auto was = before.find(name);
        auto is = after.find(name);
        // A counter missing from the earlier reading counts as 0; one missing from the later
        // reading is ignored.
        if (is != after.end() && is->second > (was == before.end() ? 0 : was->second)) return true;
    }
    return false;
}

std::optional<std::filesystem::path> MemoryPressure::cgroupMemoryEventsFile() {
    // cgroup v2: the one line "0::/path".
    std::istringstream lines(readText("/proc/self/cgroup"));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("0::", 0) != 0) continue;
        // Dropping four characters also removes the leading slash, since an absolute right side
        // would replace "/sys/fs/cgroup". "0::/a/b" gives "/sys/fs/cgroup/a/b/memory.events".
        const std::filesystem::path file = std::filesystem::path("/sys/fs/cgroup") / line.substr(4) / "memory.events";
        std::error_code code;
        if (std::filesystem::exists(file, code)) return file;
    }
    return std::nullopt;
}

void MemoryPressure::postWarning() {
    static std::mutex mutex;
    static double last = -1e9;
    {
        // The test and the update share one lock, so two threads cannot both pass within the same
        // second. It is released before logging and posting.
        std::lock_guard lock(mutex);
        const double now = SystemClock::shared()->now();
        if (now - last < 1) return;
        last = now;
    }
    logInfo("memory warning");
    DispatchQueue::main()->async([] { NotificationCenter::defaultCenter().post(kApplicationDidReceiveMemoryWarningNotification); });
}

bool MemoryPressure::startMonitoring() {
    static std::once_flag once;
    static bool watching = false;
    std::call_once(once, [] {
        // The cgroup file is tried only when no trigger could be set.
        if (const int fd = openPressureTrigger(); fd >= 0) {
            std::thread(watchPressure, fd).detach();
            watching = true;
        } else if (auto file = cgroupMemoryEventsFile()) {
            std::thread(watchMemoryEvents, *file).detach();
            watching = true;
        }
    });
    return watching;
}

}  // namespace lumigra::platform
