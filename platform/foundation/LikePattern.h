#pragma once

// The LIKE match of predicates: `*` matches any run of characters, `?` exactly one, and
// everything else itself (case-sensitive unless asked otherwise, ASCII folding). The
// whole text must match.

#include <string_view>

namespace lumigra::platform {

bool matchesLikePattern(std::string_view pattern, std::string_view text, bool caseInsensitive = false);

}  // namespace lumigra::platform
