/*
 * Decides from a section's rows, a position and the chosen row whether a line is drawn below that
 * position.
 */
#include "library/screens/sidebar/SidebarSeparators.h"

namespace lumigra::library {

namespace {
bool isListRow(const SidebarRow& row) {
    return row.type == SidebarItemType::Normal || row.type == SidebarItemType::Switch;
}
}  // namespace

bool SidebarSeparators::showsSeparatorBelow(const std::vector<SidebarRow>& rows, std::size_t row,
                                            const std::optional<SidebarRow>& selected) {
    // Also covers an empty section and a position past the end, so rows[row] and rows[row + 1]
    // below exist.
    if (row + 1 >= rows.size()) return false;
    const auto isSelected = [&](const SidebarRow& r) { return selected && *selected == r; };
    if (!isListRow(rows[row]) || isSelected(rows[row])) return false;
    if (row != 0 && isListRow(rows[row + 1]) && isSelected(rows[row + 1])) return false;
    return true;
}

}  // namespace lumigra::library
