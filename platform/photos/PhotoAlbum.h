#pragma once

// The photo library of the desktop: an album is a folder of the user's pictures folder
// ($XDG_PICTURES_DIR, usually ~/Pictures; <LUMIGRA_HOME>/Pictures when the app runs with
// its own home, as tests do). Pictures are added under names that never replace a file
// already there.

#include "platform/files/FileError.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace lumigra::platform {

class PhotoAlbum {
public:
    static std::filesystem::path picturesDirectory();
    // The album with that title, made when missing; nothing (with the error) when the
    // pictures folder cannot hold it.
    static std::optional<PhotoAlbum> albumNamed(const std::string& title, ErrorPtr* error = nullptr);

    const std::filesystem::path& folder() const { return folder_; }

    // Writes the bytes as "<baseName>.<extension>", or "<baseName> 2.<extension>" and so
    // on when taken; the file appears complete or not at all. Returns its path.
    std::optional<std::filesystem::path> addFile(std::span<const std::uint8_t> bytes, const std::string& baseName,
                                                 const std::string& extension, ErrorPtr* error = nullptr) const;

private:
    explicit PhotoAlbum(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::filesystem::path folder_;
};

}  // namespace lumigra::platform
