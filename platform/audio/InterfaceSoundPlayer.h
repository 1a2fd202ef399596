#pragma once

// Plays short interface sounds from files, each once, mixed over whatever else is
// playing (the engine's stroke sounds included). Sounds are decoded and started on one
// queue of the player's own, with an audio output of its own that is opened on the first
// sound; a machine without audio output plays nothing and says so once.

#include "platform/foundation/DispatchQueue.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumigra::platform {

class InterfaceSoundPlayer {
public:
    static InterfaceSoundPlayer& shared();
    InterfaceSoundPlayer();
    ~InterfaceSoundPlayer();

    // Starts the sound at `path` at `gain` (0…1); `started` (optional) learns on the
    // player's queue whether it could be read and started.
    void play(const std::string& path, double gain = 1, std::function<void(bool started)> started = {});
    // Waits for the queued sounds to start, stops every sound and lets the output go.
    void terminate();
    // Sounds started and not yet finished (checked on the player's queue).
    std::size_t playingCount();

private:
    struct Output;
    bool ensureOutput();
    void reapFinished();

    std::shared_ptr<DispatchQueue> queue_;
    std::unique_ptr<Output> output_;
    bool outputFailed_ = false;
};

}  // namespace lumigra::platform
