/*
 * Closes descriptors on the way out of a function and turns partial or interrupted system calls
 * into whole reads and writes. A FileDescriptor holding -1 is empty; release hands the number over
 * and leaves -1 behind, and both moves and close go through it, so that no descriptor is closed
 * twice. Failures come back as posixFileError with the path in the text.
 */
#include "platform/files/PosixFile.h"

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumigra::platform::posix {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

int FileDescriptor::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

FileResult FileDescriptor::close(const std::filesystem::path& path) {
    // Releasing first keeps the destructor from closing the number again after a failure, when
    // another thread may already have been given it. EINTR counts as closed, since Linux has freed
    // the descriptor by then.
    const int fd = release();
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) return posixFileError(errno, "close " + path.string());
    return {};
}

FileResult writeAll(int fd, std::span<const std::uint8_t> data, const std::filesystem::path& path) {
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t count = ::write(fd, data.data() + written, data.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            return posixFileError(errno, "write " + path.string());
        }
        written += static_cast<std::size_t>(count);
    }
    return {};
}

FileResult readAll(const std::filesystem::path& path, std::vector<std::uint8_t>& contents) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!file.valid()) return posixFileError(errno, "open " + path.string());
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return posixFileError(errno, "stat " + path.string());
    // Read straight into the result (no bounce buffer); the size from fstat is only
    // where to start, so a file that grows or shrinks meanwhile still reads whole.
    constexpr std::size_t kGrowth = 65536;
    contents.clear();
    contents.resize(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)));
    std::size_t used = 0;
    while (true) {
        // A read into zero bytes would return 0 and look like the end, so a full buffer grows
        // first. For a 10-byte file the buffer goes from 10 to 65,546 bytes, the next read returns
        // 0, and the final resize cuts it back to 10.
        if (used == contents.size()) contents.resize(used + std::max(kGrowth, used / 2));
        const ssize_t count = ::read(file.get(), contents.data() + used, contents.size() - used);
        if (count < 0) {
            if (errno == EINTR) continue;
            contents.clear();
            return posixFileError(errno, "read " + path.string());
        }
        if (count == 0) break;
        used += static_cast<std::size_t>(count);
    }
    contents.resize(used);
    return {};
}

FileResult syncPath(const std::filesystem::path& path) {
    // Read access is enough for fsync, and a folder cannot be opened for writing.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return posixFileError(errno, "open " + path.string());
    if (::fsync(file.get()) != 0) return posixFileError(errno, "fsync " + path.string());
    return {};
}

}  // namespace lumigra::platform::posix
