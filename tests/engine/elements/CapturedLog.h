/*
 * Redirects engine log output into one process-wide list for as long as an object lives, then puts
 * the earlier sink back. The sink is a plain function without an object pointer, so the list and
 * its mutex are static; each construction empties the list, and overlapping objects would share
 * it.
 */
#pragma once

#include "engine/resources/EngineLog.h"

#include <mutex>
#include <string>
#include <vector>

namespace lumigra::testing {

// Collects engine log lines (from any thread) while alive.
class CapturedLog {
public:
    CapturedLog()
    {
        // Installed before the clear, so a line logged between the two steps is dropped.
        previous_ = engineSetLogSink(&collect);
        std::lock_guard lock(mutex());
        collected().clear();
    }
    ~CapturedLog() { engineSetLogSink(previous_); }

    static std::vector<std::string> lines()
    {
        // The caller gets a copy made under the lock, so it can read while other threads log.
        std::lock_guard lock(mutex());
        return collected();
    }
    static bool contains(const std::string& text)
    {
        for (const auto& line : lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& collected()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void collect(int level, const char* tag, const char* message)
    {
        std::lock_guard lock(mutex());
        collected().push_back(std::string(engineLogLevelMark(level)) + tag + ": " + message);
    }
    EngineLogSink previous_ = nullptr;
};

} // namespace lumigra::testing
