#pragma once

// The ordering keys written when the user drags a folder row to another place in the
// sidebar. Rows are shown by key, largest first, so the moved row takes one more than
// the key of the row now below it (or, in the last place, one less than the row now
// above it); rows above it that now share its key are pushed up one by one until a
// row with another key is met, so the order on screen is the order of the keys.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::library {

struct SidebarReorder {
    // `keys` are the folder rows' keys in the order shown, `current` the moved row's
    // index among them; `from` and `to` are its old and new indexes in the whole list
    // (the rows above the folders shift both alike). Moves the key in `keys` and
    // rewrites the keys that change. Answers the row's new index among the folders, or
    // nullopt when nothing moved (same place, or a place outside the folders).
    static std::optional<std::size_t> move(std::vector<std::string>& keys, std::size_t current, std::size_t from,
                                           std::size_t to);
};

}  // namespace lumigra::library
