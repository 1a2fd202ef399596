#pragma once

// Small hostile inputs shared by the readers' tests.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lumigra::testing {

// A property list whose DOCTYPE holds closing tags that a careless bounds check counts,
// followed by arrays nested `depth` deep: libplist skips the DOCTYPE and builds them all,
// and recurses once per level when it frees them.
inline std::string deepListBehindDoctype(int depth = 250000) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist [";
    for (int i = 0; i < depth; ++i) text += "</array>";
    text += "]>\n<plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i) text += "<array>";
    for (int i = 0; i < depth; ++i) text += "</array>";
    return text + "</plist>\n";
}

// The same nesting behind closing tags inside the quoted attribute of <plist>, which
// libplist skips as it looks for the tag's end.
inline std::string deepListBehindQuote(int depth = 250000) {
    std::string text = "<plist version=\"";
    for (int i = 0; i < depth; ++i) text += "</array>";
    text += "\">";
    for (int i = 0; i < depth; ++i) text += "<array>";
    for (int i = 0; i < depth; ++i) text += "</array>";
    return text + "</plist>\n";
}

// A PNG with a chunk of `type` inserted after its header that claims `claimed` bytes
// (2 GB unless told) but holds `held`: a file of about a hundred bytes.
inline std::vector<std::uint8_t> pngWithChunkClaiming(std::vector<std::uint8_t> png, const char* type = "tEXt",
                                                      std::uint32_t claimed = 0x7FFFFFF0, std::string held = "k") {
    std::vector<std::uint8_t> chunk;
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(std::uint8_t(claimed >> shift));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), held.begin(), held.end());
    const auto crc = static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(4 + held.size())));
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(std::uint8_t(crc >> shift));
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());  // after the signature and IHDR
    return png;
}

}  // namespace lumigra::testing
