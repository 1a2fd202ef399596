#pragma once

// Interface colours by name, each with a light and a dark variant, read from the colour
// table "colors/named-colors.json" of the resources:
//
//   { "accent": { "light": "#2f6fe4", "dark": "#5b8ff0" }, ... }
//
// Values are "#rrggbb" or "#aarrggbb" (alpha first); "dark" may be left out.

#include "platform/graphics/Color.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lumigra::platform {

class NamedColors {
public:
    // The table in a file; on failure nothing, with the reason in *error.
    static std::optional<NamedColors> load(const std::filesystem::path& file, std::string* error = nullptr);
    static std::optional<NamedColors> parse(std::string_view json, std::string* error = nullptr);
    // The resources' table, read once; empty (with an error logged) when it is
    // missing or damaged.
    static const NamedColors& shared();

    // A dynamic colour for the name, or nothing for an unknown name.
    std::optional<Color> color(std::string_view name) const;
    size_t size() const { return colors_.size(); }

private:
    std::map<std::string, Color, std::less<>> colors_;
};

// NamedColors::shared().color(name).
std::optional<Color> namedColor(std::string_view name);

}  // namespace lumigra::platform
