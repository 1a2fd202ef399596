#pragma once

// The host script's input commands: touches, pencil samples, keys, scroll and hover
// pushed as a host would, and frames on a simulated clock so a script replays the same
// way every time. State changes and callbacks print through the host's callbacks.

#include "engine/canvas/EngineCanvas.h"

#include <cstdint>
#include <istream>
#include <string>

namespace lumigra::devtools {

class HostInputScript {
public:
    explicit HostInputScript(EngineCanvas* canvas) : canvas_(canvas) {}

    static bool handles(const std::string& command);
    // Runs one command; false with the reason in error.
    bool run(const std::string& command, std::istream& in, std::string* error);

private:
    void useSimulatedClock();
    uint64_t nextTimestamp();
    void tick();

    EngineCanvas* canvas_;
    bool simulated_ = false;
    int64_t clockMicros_ = 1'000'000;
    uint64_t lastTimestamp_ = 0;
};

}  // namespace lumigra::devtools
