#pragma once

// The utility library's font helpers: a rounded system font, a listing of the installed
// fonts, and the registration of the font files in the resources' "Fonts" folder.

#include "platform/graphics/Font.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace lumigra::kx {

struct KXFont {
    // Where the console lines go; standard output by default.
    using Console = std::function<void(const std::string& line)>;

    // The system font; its rounded design where the system has one.
    static platform::Font roundedSystemFont(double pointSize, double weight);
    // "family: <name>" for each family, then "font: <name>" for each of its fonts.
    static void printFontNames(const Console& console = {});
    // The files of the resources' "Fonts" folder whose URL text contains ".ttf" (hidden
    // files skipped, listing order); nothing without a resource folder. A listing failure
    // is returned in *error.
    static std::optional<std::vector<std::filesystem::path>> resourceFontURLs(std::error_code* error = nullptr);
    // registerFontFile for each of resourceFontURLs; a listing failure is passed on.
    static void registerResourceFonts(std::error_code* error = nullptr, const Console& console = {});
    // Registers one font file for this process; failures are written to the console and
    // skipped, and "Loaded : <file name>" ends every file that was read.
    static void registerFontFile(const std::filesystem::path& file, const Console& console = {});
    // The file URL text of a path, as the console lines show it.
    static std::string urlText(const std::filesystem::path& file);
};

}  // namespace lumigra::kx
