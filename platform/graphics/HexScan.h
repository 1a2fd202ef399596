#pragma once

// The hexadecimal number scan of a text scanner: white space skipped, an optional "0x" or
// "0X" before the digits, then every hexadecimal digit in either case.

#include <cstdint>
#include <optional>
#include <string_view>

namespace lumigra::platform {

// The value of a hexadecimal digit in either case, or -1.
int hexDigitValue(char ch);

// Reads from pos and moves pos past the number; nothing (pos unchanged) without digits.
// A number too large for 64 bits keeps its low 64 bits and sets *overflow; *overflow is also
// set when the number passes the limit given.
std::optional<uint64_t> scanHexadecimal(std::string_view text, size_t& pos, uint64_t limit = UINT64_MAX,
                                        bool* overflow = nullptr);

}  // namespace lumigra::platform
