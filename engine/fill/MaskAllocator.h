#pragma once
// Allocator for whole-layer mask arrays (64 MiB for a 4096 × 4096 layer). Large blocks come
// straight from the kernel, backed by huge pages where the system allows it, so touching a
// fresh mask costs a few dozen page faults instead of many thousands; on this kind of
// machine those faults, not the fill, were most of a bucket fill's time.

#include <cstddef>
#include <new>

void* maskBlockAllocate(size_t bytes);
void maskBlockFree(void* block, size_t bytes);

template <class T>
struct MaskAllocator {
  using value_type = T;

  MaskAllocator() = default;
  template <class U>
  MaskAllocator(const MaskAllocator<U>&) noexcept {}

  T* allocate(size_t count) {
    if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(maskBlockAllocate(count * sizeof(T)));
  }
  void deallocate(T* block, size_t count) noexcept { maskBlockFree(block, count * sizeof(T)); }

  friend bool operator==(const MaskAllocator&, const MaskAllocator&) { return true; }
};
