#pragma once

// Bytes that never change once made, shared rather than copied: a layer's file contents
// are handed to a save running on another thread while the layer goes on (and may get
// new contents meanwhile). Reads like an optional vector; "none" is a layer without
// contents. Equality compares the bytes.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lumigra {

class SharedBytes {
public:
    using Bytes = std::vector<std::uint8_t>;

    SharedBytes() = default;
    SharedBytes(std::nullopt_t) {}
    SharedBytes(Bytes bytes) : bytes_(std::make_shared<const Bytes>(std::move(bytes))) {}
    SharedBytes(std::optional<Bytes> bytes) {
        if (bytes) bytes_ = std::make_shared<const Bytes>(std::move(*bytes));
    }

    // Takes bytes another holder shares (a file read into memory) without copying them.
    explicit SharedBytes(std::shared_ptr<const Bytes> bytes) : bytes_(std::move(bytes)) {}

    bool has_value() const { return bytes_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const Bytes& operator*() const { return *bytes_; }
    const Bytes* operator->() const { return bytes_.get(); }
    void reset() { bytes_.reset(); }
    // The bytes for a holder that shares them (a package being saved); none without.
    const std::shared_ptr<const Bytes>& shared() const { return bytes_; }

    friend bool operator==(const SharedBytes& a, const SharedBytes& b) {
        if (a.bytes_ == b.bytes_) return true;
        return a.bytes_ && b.bytes_ && *a.bytes_ == *b.bytes_;
    }

private:
    std::shared_ptr<const Bytes> bytes_;
};

}  // namespace lumigra
