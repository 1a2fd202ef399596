/*
 * Holds two replaceable callbacks behind one mutex and answers layout questions through them.
 * isVerticalDisplay prefers the installed query and otherwise goes through keyWindow to the
 * provider.
 */
#include "platform/foundation/DisplayTraits.h"

#include <mutex>

namespace lumigra::platform {

namespace {
std::mutex& mutex() { static std::mutex m; return m; }
DisplayTraits::KeyWindowProvider& provider() { static DisplayTraits::KeyWindowProvider p; return p; }
std::function<bool()>& verticalQuery() { static std::function<bool()> q; return q; }
}  // namespace

void DisplayTraits::setKeyWindowProvider(KeyWindowProvider p) {
    std::lock_guard lock(mutex());
    provider() = std::move(p);
}

std::optional<WindowDescription> DisplayTraits::keyWindow() {
    KeyWindowProvider p;
    {
        // The callback is copied under the lock and run after it is released; the mutex is not
        // recursive, so a callback that came back into these functions would otherwise deadlock.
        std::lock_guard lock(mutex());
        p = provider();
    }
    return p ? p() : std::nullopt;
}

void DisplayTraits::setVerticalDisplayQuery(std::function<bool()> query) {
    std::lock_guard lock(mutex());
    verticalQuery() = std::move(query);
}

bool DisplayTraits::isVerticalDisplay() {
    std::function<bool()> query;
    {
        std::lock_guard lock(mutex());
        query = verticalQuery();
    }
    if (query) return query();
    auto window = keyWindow();
    return window && window->traits.horizontalSizeClass == SizeClass::Compact;
}

}  // namespace lumigra::platform
