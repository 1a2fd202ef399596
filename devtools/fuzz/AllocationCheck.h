#pragma once

// Called (from operator new) when an allocation fails under the address-space cap: it
// saves the input being read and ends the program as a failure.

namespace lumigra::fuzz {

[[noreturn]] void allocationFailed();

}  // namespace lumigra::fuzz
