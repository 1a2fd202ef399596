/*
 * Reads hexadecimal text into numbers: the scan walks a local index and stores it in pos only once
 * a digit was found.
 */
#include "platform/graphics/HexScan.h"

namespace lumigra::platform {

int hexDigitValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

std::optional<uint64_t> scanHexadecimal(std::string_view text, size_t& pos, uint64_t limit, bool* overflow) {
    size_t i = pos;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    // Skipped only with a digit behind it: "0xg" reads as 0 and leaves pos at the x.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        hexDigitValue(text[i + 2]) >= 0)
        i += 2;
    if (i >= text.size() || hexDigitValue(text[i]) < 0) return std::nullopt;
    uint64_t value = 0;
    bool over = false;
    for (; i < text.size() && hexDigitValue(text[i]) >= 0; ++i) {
        // Tested before the shift, which would push a set top digit out: 17 digits starting with 1
        // overflow here.
        if (value >> 60) over = true;
        value = value << 4 | static_cast<uint64_t>(hexDigitValue(text[i]));
        if (value > limit) over = true;
    }
    if (overflow) *overflow = over;
    pos = i;
    return value;
}

}  // namespace lumigra::platform
