#pragma once
// The staged built-in resources the tests look at: the folder, the files of one family,
// and their bytes.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace resources_test {

inline std::filesystem::path resourceRoot() {
    const char* root = std::getenv("LUMIGRA_RESOURCES");
    return root ? std::filesystem::path(root) : std::filesystem::path();
}

// Files below `folder` (relative to the root, "" for the root itself, not recursive)
// whose names end in `suffix`, as names relative to the root, sorted.
inline std::vector<std::string> resourcesIn(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> names;
    const auto directory = resourceRoot() / folder;
    if (!std::filesystem::is_directory(directory)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const auto name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() > suffix.size() && name.ends_with(suffix))
            names.push_back(folder.empty() ? name : folder + "/" + name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<uint8_t> readResource(const std::string& name) {
    std::ifstream file(resourceRoot() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline bool resourceExists(const std::string& name) { return std::filesystem::is_regular_file(resourceRoot() / name); }

}  // namespace resources_test
