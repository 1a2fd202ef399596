#pragma once

// In-memory streams that hand minizip a table of I/O callbacks, so that archives are
// read from and written into byte buffers without temporary files.

#include <minizip/ioapi.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lumigra {

// Reads a byte buffer the caller keeps alive; nothing is copied.
class NSDataReader {
public:
    static NSDataReader readerWithData(std::span<const std::uint8_t> data) { return NSDataReader(data); }
    explicit NSDataReader(std::span<const std::uint8_t> data) : data_(data) {}
    virtual ~NSDataReader() = default;
    NSDataReader(const NSDataReader&) = delete;
    NSDataReader& operator=(const NSDataReader&) = delete;
    NSDataReader(NSDataReader&&) = default;

    virtual NSDataReader& open();
    // Copies up to maxLength bytes from the offset on; 0 at the end.
    std::size_t read(void* buffer, std::size_t maxLength);
    // Returns 0 (not written) for a reader.
    virtual std::size_t write(const void* buffer, std::size_t length);
    virtual std::uint64_t tell() const { return offset_; }
    // Origin 0 from the start, 1 from the offset, 2 from the end. Returns 0 when the
    // offset moved, 1 (offset unchanged) when the target lies past the end or before
    // the start, −1 for an unknown origin.
    virtual int seekTo(std::int64_t target, int origin);
    int close() { return 0; }

    std::uint64_t offset() const { return offset_; }
    std::span<const std::uint8_t> data() const { return data_; }

    // minizip's file functions, all forwarding to this stream, which must outlive
    // the archive opened with them.
    zlib_filefunc64_def callbacks();

protected:
    std::span<const std::uint8_t> data_;
    std::uint64_t offset_ = 0;
    // Position at which seeks from the start begin (the writer's origin).
    std::uint64_t base_ = 0;
};

// Writes into a growable buffer from its current end on: byte `origin` of the buffer
// is position 0 of the stream, so an archive appended after other bytes (a file
// header, a thumbnail) counts its offsets from its own first byte.
class NSMutableDataWriter : public NSDataReader {
public:
    static NSMutableDataWriter writerWithData(std::vector<std::uint8_t>& data) { return NSMutableDataWriter(data); }
    explicit NSMutableDataWriter(std::vector<std::uint8_t>& data);

    NSDataReader& open() override;
    // Overwrites from the offset and extends the buffer as needed; returns length.
    std::size_t write(const void* buffer, std::size_t length) override;
    std::uint64_t tell() const override { return offset_ - base_; }
    int seekTo(std::int64_t target, int origin) override;

    std::uint64_t origin() const { return base_; }
    std::vector<std::uint8_t>& mutableData() { return *mutableData_; }

private:
    std::vector<std::uint8_t>* mutableData_;
};

}  // namespace lumigra
