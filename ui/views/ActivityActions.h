#pragma once

// A share activity offered as a menu row: the row exists only when the activity can
// handle the items' placeholders, and choosing it asks the sources for the real items
// and performs the activity from the screen on top of the key window.

#include "platform/share/ActivityItemSource.h"
#include "platform/view/controls/Button.h"
#include "platform/view/share/ActivityViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumigra {

struct ActionUtils {
    using Handler = std::function<void(const platform::MenuAction&)>;
    // nullopt when the activity cannot perform with the placeholders. `handler` hears the
    // choice first; `presenter` (unset: the key window's topmost screen) is the screen
    // the activity works from.
    static std::optional<platform::MenuAction> actionWithActivity(
        const std::shared_ptr<platform::Activity>& activity,
        const std::vector<std::shared_ptr<platform::ActivityItemSource>>& items, Handler handler = {},
        std::function<std::shared_ptr<platform::ViewController>()> presenter = {});
};

}  // namespace lumigra
