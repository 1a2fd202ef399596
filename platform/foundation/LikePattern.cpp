/*
 * Matches text against a wildcard pattern in one loop, without recursion or allocation. Only the
 * latest star is remembered, since an earlier one never needs to take more once a later star has
 * been reached.
 */
#include "platform/foundation/LikePattern.h"

#include <cctype>
#include <vector>

namespace lumigra::platform {

namespace {
// Length of the UTF-8 character starting at byte i, so that `?` takes a whole character.
std::size_t characterLength(std::string_view s, std::size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. Stray or truncated
    // sequences count as one byte, which keeps the index within the text.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return i + n <= s.size() ? n : 1;
}
}  // namespace

bool matchesLikePattern(std::string_view pattern, std::string_view text, bool caseInsensitive) {
    auto same = [caseInsensitive](char a, char b) {
        if (!caseInsensitive) return a == b;
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    // Iterative wildcard match with backtracking to the last star.
    std::size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            t += characterLength(text, t);
        } else if (p < pattern.size() && same(pattern[p], text[t])) {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the star takes one more character and matching resumes after it: a*c
            // on abbc retries at both b's before c fits.
            p = starP + 1;
            starT += characterLength(text, starT);
            t = starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace lumigra::platform
