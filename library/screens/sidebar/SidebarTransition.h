#pragma once

// How the screens of a newly chosen sidebar row come in, from where the row lies
// against the row chosen before: not at all for the same row, from the top for a row
// higher up, from the bottom for a row further down, and the navigation's own animation
// when either row is unknown or the window is narrow.

#include <cstddef>
#include <optional>

namespace lumigra::library {

enum class SidebarTransitionAnimation : unsigned { None = 0, Default = 1, FromTop = 2, FromBottom = 3 };

struct SidebarTransition {
    // Indexes are the rows' places in the whole list (nullopt: no such row, or not listed).
    static SidebarTransitionAnimation between(bool compact, bool previousExists, std::optional<std::size_t> previous,
                                              bool chosenExists, std::optional<std::size_t> chosen);
};

}  // namespace lumigra::library
