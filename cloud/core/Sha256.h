#pragma once

// SHA-256 as lower-case hexadecimal text (OpenSSL): the name of an asset, and the form an
// account token is stored in.

#include <string>
#include <string_view>

namespace lumigra::cloud {

std::string sha256Hex(std::string_view bytes);
bool isSha256Hex(std::string_view text);

// A new random token: 32 bytes from the system's secure generator, as hexadecimal text.
std::string makeSecretToken();

}  // namespace lumigra::cloud
