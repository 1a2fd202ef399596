#include "documents/support/FailingAllocations.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> largestAllowed{SIZE_MAX};

void* allocate(std::size_t size) {
    if (size > largestAllowed.load(std::memory_order_relaxed)) throw std::bad_alloc();
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

}  // namespace

namespace lumigra::testing {

FailingLargeAllocations::FailingLargeAllocations(std::size_t bytes) { largestAllowed = bytes; }
FailingLargeAllocations::~FailingLargeAllocations() { largestAllowed = SIZE_MAX; }

}  // namespace lumigra::testing

// The replaceable global allocation functions (the aligned forms keep the library's).
// The forms that do not throw are replaced too: what they hand out comes back through the
// deletes below, and an allocator of the sanitizer's under them would see its memory
// freed by another.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept { return operator new(size, nothrow); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
