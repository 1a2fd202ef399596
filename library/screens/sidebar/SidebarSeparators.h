#pragma once

// Which sidebar rows draw a line under them: only plain and switch rows, never the last
// row of a section, and never a line touching the chosen row (its own, or the one of
// the row just above it).

#include "library/screens/sidebar/SidebarModel.h"

#include <optional>
#include <vector>

namespace lumigra::library {

struct SidebarSeparators {
    static bool showsSeparatorBelow(const std::vector<SidebarRow>& sectionRows, std::size_t row,
                                    const std::optional<SidebarRow>& selected);
};

}  // namespace lumigra::library
