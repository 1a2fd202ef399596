/*
 * Finds the font files in the resource folder and registers them one after another, reporting
 * progress and failures as console lines. Failures to list the folder travel back through the
 * error code, while those of a single file are only written to the console.
 */
#include "ui/kxutilities/KXFont.h"

#include "platform/graphics/ResourceRoot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace lumigra::kx {

namespace {

// An empty console function stands for standard output; calling it would throw.
void write(const KXFont::Console& console, const std::string& line) {
    if (console) console(line);
    else std::printf("%s\n", line.c_str());
}

}  // namespace

platform::Font KXFont::roundedSystemFont(double pointSize, double weight) {
    // The system fonts here have no rounded design, so the plain system font stands.
    return platform::Font::systemFont(pointSize, weight);
}

void KXFont::printFontNames(const Console& console) {
    for (const std::string& family : platform::fontFamilies()) {
        write(console, "family: " + family);
        for (const std::string& name : platform::fontNames(family)) write(console, "font: " + name);
    }
}

// The path is made absolute and its "." and ".." parts are resolved by text alone, so links are
// not followed. Spaces and other special characters are not percent-encoded.
std::string KXFont::urlText(const std::filesystem::path& file) {
    return "file://" + std::filesystem::absolute(file).lexically_normal().string();
}

std::optional<std::vector<std::filesystem::path>> KXFont::resourceFontURLs(std::error_code* error) {
    std::filesystem::path root = platform::graphicsResourceRoot();
    std::error_code ec;
    // No error is set here, so a caller can tell a missing resource root from a "Fonts" folder
    // that cannot be listed.
    if (root.empty() || !std::filesystem::is_directory(root, ec)) return std::nullopt;
    std::vector<std::filesystem::path> fonts;
    std::filesystem::directory_iterator it(root / "Fonts", ec);
    if (ec) {
        if (error) *error = ec;
        return std::nullopt;
    }
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) {
            if (error) *error = ec;
            return std::nullopt;
        }
        const auto& path = it->path();
        if (path.filename().string().starts_with(".")) continue;
        if (urlText(path).find(".ttf") != std::string::npos) fonts.push_back(path);
    }
    // Directory listings come in no set order; name order keeps registration repeatable.
    std::sort(fonts.begin(), fonts.end());
    return fonts;
}

void KXFont::registerResourceFonts(std::error_code* error, const Console& console) {
    auto fonts = resourceFontURLs(error);
    if (!fonts) return;
    // A file that fails does not stop the ones after it.
    for (const auto& file : *fonts) registerFontFile(file, console);
}

void KXFont::registerFontFile(const std::filesystem::path& file, const Console& console) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> data;
    // These iterators read from the stream's buffer directly and do not set its end or fail bits,
    // so the stream still tests true after a complete read.
    if (in) data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Some systems let a directory be opened like a file, so it is tested for separately.
    if (!in || std::filesystem::is_directory(file)) {
        // When errno holds no code, the message falls back to the one for a missing file.
        write(console, "error " + urlText(file) + " - " + std::strerror(errno ? errno : ENOENT));
        return;
    }
    std::string why;
    if (!platform::registerFontData(data, &why)) write(console, "error registering " + urlText(file) + ": " + why);
    write(console, "Loaded : " + file.filename().string());
}

}  // namespace lumigra::kx
