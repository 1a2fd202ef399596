#pragma once

// Small helpers over POSIX file descriptors shared by the file wrappers and the atomic
// writer: an owning descriptor, complete writes and reads, and flushing a folder.

#include "platform/files/FileError.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace lumigra::platform::posix {

// Owns one descriptor and closes it once.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    // Closes now and reports a failed close (on some file systems the last write
    // error only shows there).
    FileResult close(const std::filesystem::path& path);

private:
    int fd_ = -1;
};

// Writes every byte, retrying short writes and interrupted calls.
FileResult writeAll(int fd, std::span<const std::uint8_t> data, const std::filesystem::path& path);
// Reads a whole file.
FileResult readAll(const std::filesystem::path& path, std::vector<std::uint8_t>& contents);
// Flushes a file or folder to disk; for a folder this makes renames and new entries
// in it durable.
FileResult syncPath(const std::filesystem::path& path);

}  // namespace lumigra::platform::posix
