/*
 * Finds the row's new place among the folders, moves its key there and rewrites only the keys that
 * must change to keep the list in order.
 */
#include "library/screens/sidebar/SidebarReorder.h"

#include "library/ordering/OrderingKey.h"

namespace lumigra::library {

std::optional<std::size_t> SidebarReorder::move(std::vector<std::string>& keys, std::size_t current,
                                                std::size_t from, std::size_t to) {
    if (from == to || current >= keys.size()) return std::nullopt;
    // Unsigned on purpose: a place above the first folder wraps round and is refused.
    const std::size_t n = current - from + to;
    if (n >= keys.size()) return std::nullopt;

    std::string moved = std::move(keys[current]);
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(current));
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(n), std::move(moved));

    const std::size_t last = keys.size() - 1;
    if (last == 0) return n;
    const std::int64_t step = n == last ? -1 : 1;
    std::string key = OrderingKey::incremented(keys[n + static_cast<std::size_t>(step)], step);
    keys[n] = key;
    if (n != 0 && n != last) {
        // With keys read as numbers, moving the last of 5, 4, 4, 2 to place 1 gives it 5, one
        // above the 4 below it. The row above also has 5 and becomes 6: 6, 5, 4, 4.
        for (std::size_t i = n; i-- > 0;) {
            if (keys[i] != key) break;
            key = OrderingKey::incremented(keys[i], 1);
            keys[i] = key;
        }
    }
    return n;
}

}  // namespace lumigra::library
