/*
 * Chooses between operator new and mmap by byte count alone; freeing repeats that test, so it must
 * be given the size that was used to allocate.
 */
#include "engine/fill/MaskAllocator.h"

#include <sys/mman.h>

#include <new>

namespace {

// Below this a block is an ordinary heap allocation.
constexpr size_t kPageBackedBytes = 1u << 20;

}  // namespace

void* maskBlockAllocate(size_t bytes) {
  if (bytes < kPageBackedBytes) {
    return ::operator new(bytes ? bytes : 1);
  }
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  // A hint only: if it fails, the block works on ordinary pages.
  madvise(block, bytes, MADV_HUGEPAGE);
  return block;
}

void maskBlockFree(void* block, size_t bytes) {
  if (!block) return;
  if (bytes < kPageBackedBytes) {
    ::operator delete(block);
    return;
  }
  munmap(block, bytes);
}
