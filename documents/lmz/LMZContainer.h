#pragma once

// The byte layout of a zipped drawing: a 12-byte little-endian header (the characters
// "LMZ_", the version, the thumbnail's length N), N bytes of PNG thumbnail, then a zip
// archive of the drawing's package whose offsets count from the archive's own start.
// Readers accept versions 0 and 1; writers write 1.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace lumigra {

inline constexpr std::size_t kLMZHeaderSize = 12;
inline constexpr std::uint32_t kLMZVersion = 1;

enum class LMZLayoutError {
    TooShort,            // fewer than 12 bytes
    WrongMagic,          // not "LMZ_"
    UnsupportedVersion,  // version 2 or above
    ThumbnailPastEnd,    // 12 + N exceeds the data
};

struct LMZLayout {
    std::uint32_t version = kLMZVersion;
    std::span<const std::uint8_t> thumbnail;  // empty when N is 0
    std::span<const std::uint8_t> archive;    // may be empty
};

// The header, the thumbnail (when there is one) and the archive, in one buffer.
std::vector<std::uint8_t> lmzFileData(std::span<const std::uint8_t> thumbnail, std::span<const std::uint8_t> archive);

// Views into `data` after checking the header; nothing is copied.
std::optional<LMZLayout> parseLMZLayout(std::span<const std::uint8_t> data, LMZLayoutError* error = nullptr);

// Reads only the header and the thumbnail of a file, after checking that the file is
// long enough to hold the length the header claims. nullopt for no thumbnail, a bad
// header or a short file.
std::optional<std::vector<std::uint8_t>> readLMZThumbnail(const std::filesystem::path& path);

}  // namespace lumigra
