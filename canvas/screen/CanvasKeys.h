#pragma once

// Keyboard commands of the drawing screen (Ctrl plays Command), the sticker bar's keys
// while it is shown, and key presses that reach the engine's keyboard modes.

#include <memory>
#include <vector>

namespace lumigra::platform {
class KeyCommand;
struct KeyPress;
}

namespace lumigra {

class CanvasViewController;

class CanvasKeys {
public:
    explicit CanvasKeys(CanvasViewController& screen) : screen_(screen) {}

    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const;
    bool pressesBegan(const std::vector<platform::KeyPress>& presses);
    bool pressesEnded(const std::vector<platform::KeyPress>& presses);

private:
    CanvasViewController& screen_;
};

}  // namespace lumigra
