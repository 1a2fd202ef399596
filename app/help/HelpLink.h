#pragma once

// The link button of a help card: its title and the address it opens. Only http and
// https addresses are kept; anything else leaves the card without a usable address.

#include <optional>
#include <string>

namespace lumigra {

struct HelpLink {
    std::string title;
    std::optional<std::string> URL;

    static HelpLink linkWithTitle(const std::string& title, const std::string& urlPath);
};

}  // namespace lumigra
