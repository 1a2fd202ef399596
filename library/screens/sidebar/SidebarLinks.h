#pragma once

// The sidebar rows that open a page outside the app (our pages, the survey, a mail to
// support): their addresses, handed to the desktop's browser or mail program.

#include <optional>
#include <string>

namespace lumigra::library {

struct SidebarLinks {
    // The address a row's title opens, or nullopt for a row that opens none.
    static std::optional<std::string> addressForTitle(const std::string& title, bool phoneLayout);
    // Opens it; false when the row has no address or the desktop refused it.
    static bool open(const std::string& title, bool phoneLayout);
};

}  // namespace lumigra::library
