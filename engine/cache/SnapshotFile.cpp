#include "engine/cache/SnapshotFile.h"

#include "engine/resources/EngineLog.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr const char* kSnapshotTag = "CACHE DATA";
constexpr int kGzipWindowBits = 15 + 16;     // deflate with the gzip wrapper
constexpr int kAnyHeaderWindowBits = 15 + 32; // inflate detects gzip or zlib

// zlib counts in 32-bit units; a snapshot is one layer rectangle, far below this.
constexpr size_t kLargestSnapshot = UINT_MAX;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, reporting the error close may carry for buffered writes.
    bool close()
    {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, const uint8_t* bytes, size_t length)
{
    while (length > 0) {
        ssize_t written = ::write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

bool readAll(int fd, uint8_t* bytes, size_t length)
{
    while (length > 0) {
        ssize_t got = ::read(fd, bytes, length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        length -= static_cast<size_t>(got);
    }
    return true;
}

} // namespace

bool snapshotCompress(std::span<const uint8_t> bytes, std::vector<uint8_t>& compressed)
{
    compressed.clear();
    if (bytes.empty())
        return true;
    if (bytes.size() > kLargestSnapshot)
        return false;
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // The bound holds even incompressible input, so one call with one buffer does it.
    compressed.resize(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = compressed.data();
    stream.avail_out = static_cast<uInt>(compressed.size());
    const bool complete = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    compressed.resize(complete ? stream.total_out : 0);
    deflateEnd(&stream);
    return complete;
}

bool snapshotInflate(std::span<const uint8_t> compressed, std::span<uint8_t> out)
{
    if (compressed.size() > kLargestSnapshot || out.size() > kLargestSnapshot)
        return false;
    z_stream stream{};
    if (inflateInit2(&stream, kAnyHeaderWindowBits) != Z_OK)
        return false;
    uint8_t nothing = 0; // zlib wants somewhere to write even for an empty snapshot
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = out.empty() ? &nothing : out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // With Z_FINISH a stream longer than out stops with Z_BUF_ERROR, a truncated one
    // likewise; only a complete stream of exactly out.size() bytes and nothing after it
    // ends cleanly.
    const int result = inflate(&stream, Z_FINISH);
    const bool exact = result == Z_STREAM_END && stream.total_out == out.size() && stream.avail_in == 0;
    inflateEnd(&stream);
    return exact;
}

bool cacheFileWrite(std::span<const uint8_t> bytes, const std::filesystem::path& path)
{
    std::vector<uint8_t> compressed;
    if (!snapshotCompress(bytes, compressed)) {
        engineLog(1, kSnapshotTag, "Cannot compress snapshot %s.\n", path.filename().c_str());
        return false;
    }
    const std::filesystem::path partial = path.string() + ".partial";
    FileDescriptor file(::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    int failure = 0;
    if (file.get() < 0 || !writeAll(file.get(), compressed.data(), compressed.size()))
        failure = errno;
    if (file.get() >= 0 && !file.close() && failure == 0)
        failure = errno; // a full disk may only show when the file is closed
    if (failure == 0 && ::rename(partial.c_str(), path.c_str()) != 0)
        failure = errno;
    if (failure == 0)
        return true;
    engineLog(1, kSnapshotTag, "Cannot write snapshot %s: %s\n", path.c_str(), std::strerror(failure));
    ::unlink(partial.c_str());
    return false;
}

bool cacheFileRead(const std::filesystem::path& path, std::span<uint8_t> out)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat info {};
    if (file.get() < 0 || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        engineLog(1, kSnapshotTag, "Cannot read snapshot %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const size_t fileLength = static_cast<size_t>(info.st_size);
    if (fileLength == 0) {
        if (out.empty())
            return true; // an empty snapshot is an empty file
        engineLog(1, kSnapshotTag, "Snapshot %s is empty; %zu bytes expected.\n", path.c_str(), out.size());
        return false;
    }
    // Our own files never exceed the compressor's bound; a larger one is not ours.
    if (fileLength > compressBound(static_cast<uLong>(out.size())) + 64) {
        engineLog(1, kSnapshotTag, "Snapshot %s is too large for %zu bytes.\n", path.c_str(), out.size());
        return false;
    }
    std::vector<uint8_t> compressed(fileLength);
    if (!readAll(file.get(), compressed.data(), compressed.size())) {
        engineLog(1, kSnapshotTag, "Cannot read snapshot %s.\n", path.c_str());
        return false;
    }
    if (!snapshotInflate(compressed, out)) {
        engineLog(1, kSnapshotTag, "Snapshot %s is damaged or does not hold %zu bytes.\n", path.c_str(), out.size());
        return false;
    }
    return true;
}
