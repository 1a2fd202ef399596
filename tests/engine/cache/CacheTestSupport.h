/*
 * Supplies repeatable test bytes, whole-file reading and writing, and a temporary folder that
 * cleans up after itself. The cache tests compare what they read back against a pattern generated
 * again from the same seed.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lumigra::testing {

// Bytes that compress like a painted layer but differ for every seed.
inline std::vector<uint8_t> snapshotPattern(size_t length, uint32_t seed)
{
    std::vector<uint8_t> bytes(length);
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < length; ++i) {
        // The base value changes every 64 bytes, and each fourth byte keeps it without the slow
        // ramp. The length plays no part, so a shorter pattern is a prefix of a longer one with
        // the same seed.
        if (i % 64 == 0)
            state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<uint8_t>((state >> 24) + (i % 4 == 3 ? 0 : i / 1024));
    }
    return bytes;
}

inline std::vector<uint8_t> readFile(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty vector, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder under the build's test home, removed again on destruction.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
    {
        const char* home = std::getenv("LUMIGRA_HOME");
        path_ = std::filesystem::path(home != nullptr ? home : "/tmp") / ("scratch-" + name);
        // Clears what an interrupted run may have left under the same name.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace lumigra::testing
