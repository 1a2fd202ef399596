#pragma once

// JSON from the other side of the network, parsed only when it nests no deeper than the
// wire form ever does. Parsing itself copes with any depth, but printing and walking a
// value recurse, and a few hundred thousand levels overflow the stack.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string_view>

namespace lumigra::cloud {

// Records, queries and cursors nest a handful of levels; this leaves ample room.
inline constexpr std::size_t kMaximumJsonDepth = 64;

// The deepest nesting of arrays and objects in the text (strings are skipped), counted
// up to `stopAfter` + 1 at most, so a hostile text is not walked further than needed.
std::size_t jsonNestingDepth(std::string_view text, std::size_t stopAfter = kMaximumJsonDepth);

// The parsed text; a discarded value when it is not JSON or nests deeper than `maximumDepth`.
nlohmann::json parseBoundedJson(std::string_view text, std::size_t maximumDepth = kMaximumJsonDepth);

}  // namespace lumigra::cloud
