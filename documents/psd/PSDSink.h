#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumigra {

// Where the writer's bytes go. Length fields that precede the data they measure are
// written as placeholders and patched once the data is out, so nothing is held twice.
class PSDSink {
public:
    virtual ~PSDSink() = default;
    virtual bool write(const void* bytes, size_t count) = 0;
    virtual uint64_t position() const = 0;
    virtual bool patch(uint64_t offset, const void* bytes, size_t count) = 0;

    // The low `length` bytes of `value`, most significant first.
    bool writeValue(uint64_t value, int length);
    bool patchValue(uint64_t offset, uint64_t value, int length);
};

class PSDMemorySink final : public PSDSink {
public:
    bool write(const void* bytes, size_t count) override;
    uint64_t position() const override { return bytes_.size(); }
    bool patch(uint64_t offset, const void* bytes, size_t count) override;
    std::vector<uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

// Writes to an open file descriptor through a buffer. Any failed write is remembered in
// `error()` and fails every later call, so a short or failed write can never be reported
// as a complete file.
class PSDFileSink final : public PSDSink {
public:
    explicit PSDFileSink(int fd);
    ~PSDFileSink() override;
    bool write(const void* bytes, size_t count) override;
    uint64_t position() const override { return flushed_ + buffer_.size(); }
    bool patch(uint64_t offset, const void* bytes, size_t count) override;
    // Writes what is buffered and forces it to the disk.
    bool finish();
    const std::string& error() const { return error_; }

private:
    bool flush();
    bool writeAt(uint64_t offset, const uint8_t* bytes, size_t count);
    bool fail(const char* what);

    int fd_;
    uint64_t flushed_ = 0;
    std::vector<uint8_t> buffer_;
    std::string error_;
};

} // namespace lumigra
