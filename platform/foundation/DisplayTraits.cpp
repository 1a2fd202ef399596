#include "platform/foundation/DisplayTraits.h"

#include <mutex>

namespace lumigra::platform {

namespace {
std::mutex& mutex() { static std::mutex m; return m; }
std::function<bool()>& verticalQuery() { static std::function<bool()> q; return q; }
}  // namespace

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
    return query ? query() : false;
}

}  // namespace lumigra::platform
