/*
 * Picks an animation by comparing two list positions, once the cases without a usable comparison
 * are out.
 */
#include "library/screens/sidebar/SidebarTransition.h"

namespace lumigra::library {

SidebarTransitionAnimation SidebarTransition::between(bool compact, bool previousExists,
                                                      std::optional<std::size_t> previous, bool chosenExists,
                                                      std::optional<std::size_t> chosen) {
    if (compact || !previousExists || !chosenExists) return SidebarTransitionAnimation::Default;
    if (previous && chosen && *previous == *chosen) return SidebarTransitionAnimation::None;
    if (!previous || !chosen) return SidebarTransitionAnimation::Default;
    // Both positions are known and differ here: from 2 to 5 gives FromBottom, from 5 to 2 FromTop.
    return *chosen > *previous ? SidebarTransitionAnimation::FromBottom : SidebarTransitionAnimation::FromTop;
}

}  // namespace lumigra::library
