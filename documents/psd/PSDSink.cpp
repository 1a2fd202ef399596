/*
 * Collects the bytes of a PSD file in memory or in an open file, and lets bytes already written be
 * overwritten once a length is known. Numbers go out through writeValue and patchValue, which turn
 * them big-endian and call the sink's own write or patch. The file sink keeps flushed_ as the
 * count of bytes on disk and buffer_ as the bytes right after them, so finish has to come last to
 * bring the rest out.
 */
#include "documents/psd/PSDSink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace lumigra {
namespace {

constexpr size_t fileBufferSize = 1 << 20;

void bigEndian(uint64_t value, int length, uint8_t* out)
{
    // Length 4 turns 0x0102 into 00 00 01 02; bits above the length are dropped.
    for (int i = length - 1; i >= 0; --i, value >>= 8)
        out[i] = uint8_t(value & 0xff);
}

} // namespace

bool PSDSink::writeValue(uint64_t value, int length)
{
    uint8_t bytes[8];
    bigEndian(value, length, bytes);
    return write(bytes, size_t(length));
}

bool PSDSink::patchValue(uint64_t offset, uint64_t value, int length)
{
    uint8_t bytes[8];
    bigEndian(value, length, bytes);
    return patch(offset, bytes, size_t(length));
}

bool PSDMemorySink::write(const void* bytes, size_t count)
{
    auto* start = static_cast<const uint8_t*>(bytes);
    bytes_.insert(bytes_.end(), start, start + count);
    return true;
}

bool PSDMemorySink::patch(uint64_t offset, const void* bytes, size_t count)
{
    if (offset + count > bytes_.size())
        return false;
    std::memcpy(bytes_.data() + offset, bytes, count);
    return true;
}

PSDFileSink::PSDFileSink(int fd) : fd_(fd) { buffer_.reserve(fileBufferSize); }

PSDFileSink::~PSDFileSink() = default;

bool PSDFileSink::fail(const char* what)
{
    // The first error stays; errno is read here, so no other call may come between the failure and
    // this one.
    if (error_.empty())
        error_ = std::string(what) + ": " + std::strerror(errno);
    return false;
}

bool PSDFileSink::writeAt(uint64_t offset, const uint8_t* bytes, size_t count)
{
    while (count > 0) {
        ssize_t written = ::pwrite(fd_, bytes, count, off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of nothing sets no errno, so one is set for the message.
            if (written == 0)
                errno = ENOSPC;
            return fail("Could not write the file");
        }
        bytes += written;
        offset += uint64_t(written);
        count -= size_t(written);
    }
    return true;
}

bool PSDFileSink::flush()
{
    if (!error_.empty())
        return false;
    if (!writeAt(flushed_, buffer_.data(), buffer_.size()))
        return false;
    flushed_ += buffer_.size();
    buffer_.clear();
    return true;
}

bool PSDFileSink::write(const void* bytes, size_t count)
{
    if (!error_.empty())
        return false;
    auto* start = static_cast<const uint8_t*>(bytes);
    if (buffer_.size() + count > fileBufferSize) {
        if (!flush())
            return false;
        // The flush above keeps the order, so a block this large can skip the buffer.
        if (count >= fileBufferSize) {
            if (!writeAt(flushed_, start, count))
                return false;
            flushed_ += count;
            return true;
        }
    }
    buffer_.insert(buffer_.end(), start, start + count);
    return true;
}

bool PSDFileSink::patch(uint64_t offset, const void* bytes, size_t count)
{
    if (!error_.empty() || offset + count > position())
        return false;
    auto* start = static_cast<const uint8_t*>(bytes);
    // The part before the buffer is on disk already; the rest is patched in the buffer.
    size_t onDisk = offset < flushed_ ? size_t(std::min<uint64_t>(count, flushed_ - offset)) : 0;
    if (onDisk > 0 && !writeAt(offset, start, onDisk))
        return false;
    // With 100 bytes flushed, a 4-byte patch at 98 puts two on disk and two at buffer offset 98 +
    // 2 - 100 = 0.
    if (onDisk < count)
        std::memcpy(buffer_.data() + (offset + onDisk - flushed_), start + onDisk, count - onDisk);
    return true;
}

bool PSDFileSink::finish()
{
    if (!flush())
        return false;
    if (::fsync(fd_) != 0)
        return fail("Could not write the file to the disk");
    return true;
}

} // namespace lumigra
