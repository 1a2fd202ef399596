#pragma once

// Follows the stored settings a view shows: the handler runs when a value of that set
// changes (a slider being dragged included), never for another tool's set. The set is
// asked for at each change, so a view that is given another set follows it at once.
// Stops when destroyed.

#include <functional>
#include <memory>

namespace lumigra {

class ToolSettings;

class ToolSettingsChangeWatch {
public:
    ToolSettingsChangeWatch() = default;
    ~ToolSettingsChangeWatch() { stop(); }
    ToolSettingsChangeWatch(const ToolSettingsChangeWatch&) = delete;
    ToolSettingsChangeWatch& operator=(const ToolSettingsChangeWatch&) = delete;

    // Replaces any watch under way.
    void start(std::function<std::shared_ptr<ToolSettings>()> watched, std::function<void()> changed);
    void stop();
    // Follows VIEW's own set (its `settings()`), calling CHANGED on it, for as long as the
    // view lives.
    template <class View>
    void follow(const std::weak_ptr<View>& view, void (View::*changed)()) {
        start(
            [view]() -> std::shared_ptr<ToolSettings> {
                auto shown = view.lock();
                return shown ? shown->settings() : nullptr;
            },
            [view, changed] {
                if (auto shown = view.lock()) ((*shown).*changed)();
            });
    }

private:
    int token_ = -1;
};

}  // namespace lumigra
