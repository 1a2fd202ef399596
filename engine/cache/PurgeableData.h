#pragma once

// Bytes that may be thrown away while nobody uses them. Every use is bracketed by
// beginContentAccess / endContentAccess; while any access is open the bytes stay.
// Once discarded they are gone for good: the owner restores them from elsewhere into a
// new PurgeableData.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

class PurgeableData {
public:
    // Bytes of the given length (uninitialised), created with one access open. None
    // when memory runs out.
    static std::shared_ptr<PurgeableData> create(size_t length);

    size_t length() const { return length_; }
    // Valid while an access is open; never none, even for zero length.
    uint8_t* bytes() const { return bytes_.get(); }

    // False when the bytes were discarded (then no access was opened).
    bool beginContentAccess();
    void endContentAccess();
    // Throws the bytes away when no access is open; true when they are gone now.
    bool discardContentIfPossible();
    bool isContentDiscarded() const;

private:
    PurgeableData(std::unique_ptr<uint8_t[]> bytes, size_t length) : bytes_(std::move(bytes)), length_(length) {}

    mutable std::mutex mutex_;
    std::unique_ptr<uint8_t[]> bytes_;
    size_t length_;
    int accessCount_ = 1;
    bool discarded_ = false;
};
