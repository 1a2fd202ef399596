#pragma once

// Standard URL percent-decoding of UTF-8 text, as the community's names and titles are
// stored: nullopt for an incomplete or non-hexadecimal escape, or bytes that are not UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace lumigra::cloud {

std::optional<std::string> percentDecoded(std::string_view text);
std::string percentEncoded(std::string_view text);

}  // namespace lumigra::cloud
