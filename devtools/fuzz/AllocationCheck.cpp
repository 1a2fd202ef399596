// Every C++ allocation of the fuzzing program goes through here: one the 4 GB address
// space cannot serve is a failure of the reader that asked, even when the reader would
// catch std::bad_alloc and carry on, so a file that makes a reader ask for gigabytes is
// found whatever the reader does next. (Under AddressSanitizer its own allocator and
// its own limits apply instead.)

#include "AllocationCheck.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <unistd.h>

#if !defined(__SANITIZE_ADDRESS__)

namespace {

void* allocateOrFail(std::size_t size) {
    if (size == 0) size = 1;
    if (void* memory = std::malloc(size)) return memory;
    char line[128];
    const int length = std::snprintf(line, sizeof line, "an allocation of %zu bytes failed under the address-space cap: ", size);
    if (length > 0 && ::write(STDERR_FILENO, line, static_cast<std::size_t>(length)) < 0) {
    }
    lumigra::fuzz::allocationFailed();
    std::abort();
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrFail(size); }
void* operator new[](std::size_t size) { return allocateOrFail(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateOrFail(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateOrFail(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

#endif
