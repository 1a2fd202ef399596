#pragma once

// What a property list will cost before libplist builds it. A binary list may name one
// object from many places, so a few hundred bytes can stand for millions of nodes (or
// nest deeper than libplist's recursion survives); an XML list may nest as deep. Both
// are measured from the bytes alone, without building anything.

#include <cstdint>
#include <string_view>

namespace lumigra::platform {

// Deeper lists are refused; libplist recurses once per level when it builds and frees.
inline constexpr int kMaximumPropertyListDepth = 512;
// More nodes (keys, values and containers, a shared object counted once per use) are
// refused: far beyond any list the app writes, and a bounded cost for one that is not.
inline constexpr std::uint64_t kMaximumPropertyListNodes = std::uint64_t(1) << 18;

// True when the list stays within both limits. A binary list whose structure cannot be
// followed (offsets or references out of range, a cycle), and a list with a zero
// character in a string or key (which stops libplist), are refused too.
bool isWithinPropertyListBounds(std::string_view bytes, bool binary);

}  // namespace lumigra::platform
