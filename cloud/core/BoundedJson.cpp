/*
 * Measures nesting with a flat scan before any parsing, so text over the limit is never built into
 * a value.
 */
#include "cloud/core/BoundedJson.h"

namespace lumigra::cloud {

std::size_t jsonNestingDepth(std::string_view text, std::size_t stopAfter) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > deepest) deepest = depth;
            // With a limit of 64 the scan stops at 65, enough to fail the caller's comparison.
            if (deepest > stopAfter) return deepest;
            break;
        case ']':
        case '}':
            // Keeps a stray closing bracket from wrapping the unsigned depth.
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return deepest;
}

nlohmann::json parseBoundedJson(std::string_view text, std::size_t maximumDepth) {
    if (jsonNestingDepth(text, maximumDepth) > maximumDepth) return nlohmann::json(nlohmann::json::value_t::discarded);
    // With exceptions off, malformed text also comes back as a discarded value.
    return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace lumigra::cloud
