#pragma once

// Low memory, as Linux reports it: the kernel's pressure-stall information for memory
// ("/proc/pressure/memory", a trigger that fires when tasks stall on memory for a while)
// or, where triggers cannot be set, the "high", "max" and "oom" counters of the
// process's cgroup ("memory.events"), checked when the kernel says the file changed.
// Either way the main queue gets "ApplicationDidReceiveMemoryWarningNotification" (no
// object), at most once a second.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace lumigra::platform {

inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "ApplicationDidReceiveMemoryWarningNotification";

class MemoryPressure {
public:
    // Starts watching, once per process (later calls do nothing). False when neither
    // source can be watched here.
    static bool startMonitoring();
    // Posts the warning on the main queue (what a source does when it fires).
    static void postWarning();

    // The counters of a cgroup "memory.events" text ("low 0\nhigh 3\n...").
    static std::map<std::string, std::uint64_t> parseMemoryEvents(const std::string& text);
    // Whether memory ran short between two readings: "high", "max" or "oom" went up.
    static bool memoryRanShort(const std::map<std::string, std::uint64_t>& before,
                               const std::map<std::string, std::uint64_t>& after);
    // Whether a "/proc/meminfo" text shows memory nearly gone: less than a tenth of it
    // available. The pressure trigger counts every task on the machine, and a loaded
    // machine with memory to spare stalls on reclaim too; only this says it is short.
    // A text without the two figures counts as short (the trigger alone decides).
    static bool availableMemoryIsLow(const std::string& meminfo);
    // The "memory.events" file of this process's cgroup (v2), when there is one.
    static std::optional<std::filesystem::path> cgroupMemoryEventsFile();
};

}  // namespace lumigra::platform
