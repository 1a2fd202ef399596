/*
 * Copies files and folder trees with plain system calls, and measures them. copyItemDurably walks
 * a folder recursively and hands each file to copyFile, which flushes the contents before
 * reporting success. Flushing a folder's own entries is a separate step, syncFolder, left to the
 * caller. The first failure stops the walk and is returned; whatever was copied by then stays in
 * place.
 */
#include "library/disk/DurableCopy.h"

#include "platform/files/FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace lumigra::library {

namespace fs = std::filesystem;
using platform::ErrorPtr;

namespace {

// Copies one file in chunks, flushed to disk, telling how many bytes went over.
ErrorPtr copyFile(const fs::path& from, const fs::path& to, const std::function<void(std::size_t)>& advanced) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return platform::posixFileError(errno, "read " + from.string());
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        // close may change errno, so the reason for the failed open is saved first.
        const int e = errno;
        ::close(in);
        return platform::posixFileError(e, "write " + to.string());
    }
    std::vector<char> buffer(1 << 16);
    ErrorPtr failure;
    for (;;) {
        const auto got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            failure = platform::posixFileError(errno, "read " + from.string());
            break;
        }
        if (got == 0) break;
        // write may take fewer bytes than asked, so the rest of the chunk is offered again from
        // where it stopped. An interrupted call is repeated without moving on.
        for (ssize_t done = 0; done < got;) {
            const auto wrote = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote < 0) {
                failure = platform::posixFileError(errno, "write " + to.string());
                break;
            }
            done += wrote;
        }
        if (failure) break;
        // Passes the size of this chunk, not a running total. With full reads, 150000 bytes give
        // 65536, 65536 and 18928, which the caller adds up. The flush comes later, so the full
        // size can be reported before a sync failure.
        if (advanced) advanced(static_cast<std::size_t>(got));
    }
    if (!failure && ::fsync(out) != 0) failure = platform::posixFileError(errno, "sync " + to.string());
    ::close(out);
    ::close(in);
    return failure;
}

}  // namespace

std::uintmax_t itemSize(const fs::path& item) {
    std::error_code error;
    if (!fs::is_directory(item, error)) return fs::file_size(item, error);
    std::uintmax_t total = 0;
    for (fs::recursive_directory_iterator it(item, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error)) total += it->file_size(error);
    return total;
}

ErrorPtr copyItemDurably(const fs::path& from, const fs::path& to, const std::function<void(std::size_t)>& advanced) {
    std::error_code error;
    if (!fs::is_directory(from, error)) return copyFile(from, to, advanced);
    // The folder must exist before its children are copied into it, as copyFile doesn't create
    // parents.
    if (!fs::create_directory(to, error)) return platform::posixFileError(error.value(), "create " + to.string());
    for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error))
        if (auto failure = copyItemDurably(it->path(), to / it->path().filename(), advanced)) return failure;
    if (error) return platform::posixFileError(error.value(), "list " + from.string());
    return nullptr;
}

void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}


}  // namespace lumigra::library
