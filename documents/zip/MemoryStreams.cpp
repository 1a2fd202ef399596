/*
 * Connects minizip's C callbacks to byte buffers. Each callback finds its stream through the
 * opaque pointer and forwards to it, and the virtual methods decide whether that is a plain reader
 * or a growing writer. Both keep `offset_` as an absolute index into the buffer; the writer
 * subtracts `base_` when it reports a position and adds it when seeking from the start.
 */
#include "documents/zip/MemoryStreams.h"

#include <algorithm>
#include <cstring>

namespace lumigra {

namespace {

NSDataReader& streamOf(voidpf opaque) { return *static_cast<NSDataReader*>(opaque); }

// The name and mode are ignored. The non-null result tells minizip that opening worked.
voidpf ZCALLBACK openStream(voidpf opaque, const void*, int) { return &streamOf(opaque).open(); }
uLong ZCALLBACK readStream(voidpf opaque, voidpf, void* buffer, uLong size) {
    return static_cast<uLong>(streamOf(opaque).read(buffer, size));
}
uLong ZCALLBACK writeStream(voidpf opaque, voidpf, const void* buffer, uLong size) {
    return static_cast<uLong>(streamOf(opaque).write(buffer, size));
}
ZPOS64_T ZCALLBACK tellStream(voidpf opaque, voidpf) { return streamOf(opaque).tell(); }
long ZCALLBACK seekStream(voidpf opaque, voidpf, ZPOS64_T offset, int origin) {
    return streamOf(opaque).seekTo(static_cast<std::int64_t>(offset), origin);
}
int ZCALLBACK closeStream(voidpf opaque, voidpf) { return streamOf(opaque).close(); }
int ZCALLBACK testErrorStream(voidpf, voidpf) { return 0; }

}  // namespace

NSDataReader& NSDataReader::open() {
    offset_ = 0;
    return *this;
}

std::size_t NSDataReader::read(void* buffer, std::size_t maxLength) {
    if (offset_ >= data_.size()) return 0;
    const std::size_t count = std::min<std::size_t>(maxLength, data_.size() - offset_);
    std::memcpy(buffer, data_.data() + offset_, count);
    offset_ += count;
    return count;
}

std::size_t NSDataReader::write(const void*, std::size_t) { return 0; }

int NSDataReader::seekTo(std::int64_t target, int origin) {
    std::int64_t from = 0;
    switch (origin) {
    case 0: from = static_cast<std::int64_t>(base_); break;
    case 1: from = static_cast<std::int64_t>(offset_); break;
    case 2: from = static_cast<std::int64_t>(data_.size()); break;
    default: return -1;
    }
    const std::int64_t position = from + target;
    // Bounds are absolute, with the end itself allowed. For a writer with base 100 and 150 bytes
    // in the buffer, seeking to 20 from the start gives offset 120, which tell() reports as 20.
    if (position < static_cast<std::int64_t>(base_) || static_cast<std::uint64_t>(position) > data_.size()) return 1;
    offset_ = static_cast<std::uint64_t>(position);
    return 0;
}

zlib_filefunc64_def NSDataReader::callbacks() {
    zlib_filefunc64_def table{};
    table.zopen64_file = openStream;
    table.zread_file = readStream;
    table.zwrite_file = writeStream;
    table.ztell64_file = tellStream;
    table.zseek64_file = seekStream;
    table.zclose_file = closeStream;
    table.zerror_file = testErrorStream;
    // The table holds this object's address, so the stream must not be moved while an archive uses
    // it.
    table.opaque = this;
    return table;
}

NSMutableDataWriter::NSMutableDataWriter(std::vector<std::uint8_t>& data)
    : NSDataReader(std::span<const std::uint8_t>(data)), mutableData_(&data) {
    base_ = data.size();
    offset_ = base_;
}

NSDataReader& NSMutableDataWriter::open() {
    offset_ = base_;
    return *this;
}

std::size_t NSMutableDataWriter::write(const void* buffer, std::size_t length) {
    auto& bytes = *mutableData_;
    // Grows only when the write passes the end. minizip seeks back to fill in sizes and the CRC of
    // a finished entry, and such a write must keep the bytes after it.
    if (offset_ + length > bytes.size()) bytes.resize(offset_ + length);
    std::memcpy(bytes.data() + offset_, buffer, length);
    offset_ += length;
    data_ = bytes;  // the buffer may have moved
    return length;
}

int NSMutableDataWriter::seekTo(std::int64_t target, int origin) {
    // Takes a fresh view first, because the bounds and the end origin in the base method come from
    // `data_`, and the vector can also change through mutableData().
    data_ = *mutableData_;
    return NSDataReader::seekTo(target, origin);
}

}  // namespace lumigra
