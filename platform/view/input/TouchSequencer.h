#pragma once

// Keeps the live touches of one window and turns down/move/up reports into touch
// events: the window host feeds it from Qt, tests from scripted sequences.

#include "platform/view/input/Touch.h"

#include <map>
#include <memory>

namespace lumigra::platform {

class Window;

class TouchSequencer {
public:
    explicit TouchSequencer(std::weak_ptr<Window> window) : window_(std::move(window)) {}

    struct Sample {
        TouchType type = TouchType::Direct;
        double force = 0;
        double altitude = 1.5707963267948966;
        double azimuth = 0;
        unsigned modifierFlags = 0;
    };
    // Positions in window coordinates; times from the frame clock.
    void down(std::uint64_t id, Point at, const Sample& sample);
    void down(std::uint64_t id, Point at) { down(id, at, Sample{}); }
    void move(std::uint64_t id, Point to, const Sample& sample);
    void move(std::uint64_t id, Point to) { move(id, to, Sample{}); }
    void up(std::uint64_t id);
    void cancel(std::uint64_t id);
    bool isDown(std::uint64_t id) const { return live_.count(id) > 0; }

private:
    void send(const std::shared_ptr<Touch>& changed);
    std::weak_ptr<Window> window_;
    std::map<std::uint64_t, std::shared_ptr<Touch>> live_;
    std::uint64_t nextIdentifier_ = 1;
};

}  // namespace lumigra::platform
