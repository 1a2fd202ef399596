/*
 * Swaps in a log sink that stores each line as level mark, tag and message, and puts the previous
 * sink back on destruction. The sink is a static function with no object to reach, so the lines
 * sit in one static list that all captures share and any destructor empties.
 */
#pragma once

#include "engine/resources/EngineLog.h"

#include <string>
#include <vector>

namespace lumigra::testing {

// Collects the engine's log lines while it lives.
class LogCapture {
public:
    LogCapture() { previous_ = engineSetLogSink(&LogCapture::record); }
    ~LogCapture() { engineSetLogSink(previous_); lines().clear(); }

    static std::vector<std::string>& lines() {
        static std::vector<std::string> collected;
        return collected;
    }

    bool contains(const std::string& text) const {
        for (const auto& line : lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

private:
    static void record(int level, const char* tag, const char* message) {
        lines().push_back(std::string(engineLogLevelMark(level)) + tag + ": " + message);
    }
    EngineLogSink previous_;
};

}  // namespace lumigra::testing
