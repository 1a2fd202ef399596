#pragma once

// The built-in lists behind the library's auxiliary folders: "Auxiliary~tutorials",
// "Auxiliary~tools" and "Auxiliary~adverts", each an "info" header (the folder cover)
// and "content", one entry per page. Read once per process; a missing list gives an
// empty page without header texts.

#include "platform/graphics/Color.h"

#include <optional>
#include <string>
#include <vector>

namespace lumigra {

namespace platform {
class Value;
}

struct AuxiliaryInfo {
    std::string identifier, title, subtitle, imageName, backgroundImageName;
};

// One page: a tutorial, a tool preview or an advert (each reads the keys it knows).
struct AuxiliaryEntry {
    std::string identifier, title, imageName;
    std::optional<std::string> subtitle;
    std::optional<platform::Color> color;  // the page's background; none when not six hex digits
    std::optional<std::string> link;       // adverts: an http or https address, none when invalid
    std::optional<std::string> linkTitle;  // adverts: the button's title
    std::optional<std::string> flag;       // adverts: the badge's picture
};

struct AuxiliaryPage {
    AuxiliaryInfo info;
    std::vector<AuxiliaryEntry> entries;

    // "tutorials", "tools" or "adverts": the shared page of that list.
    static const AuxiliaryPage& named(const std::string& identifier);
    static AuxiliaryPage fromPropertyList(const platform::Value& plist);
    static void reloadForTesting();
};

}  // namespace lumigra
