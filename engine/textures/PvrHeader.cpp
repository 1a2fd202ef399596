/*
 * Reads a PVR version 3 header and works out where the pixel data starts and how long its first
 * level is. The caller's header is written only once every check has passed.
 */
#include "engine/textures/PvrHeader.h"

#include <cstring>

namespace {

uint32_t readPvrWord(const uint8_t* data, size_t offset) {
    // memcpy allows any offset, aligned or not; the bytes are taken in the machine's own order.
    uint32_t value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

constexpr size_t kHeaderLength = 52;
constexpr uint32_t kVersion3 = 0x03525650;  // "PVR\3"

}  // namespace

bool pvrIsCompressedFormat(uint32_t glFormat) {
    return glFormat >= kGLCompressedRGBPVRTC4 && glFormat <= kGLCompressedRGBAPVRTC2;
}

size_t pvrLevelSize(uint32_t glFormat, uint32_t width, uint32_t height) {
    bool twoBits = glFormat == kGLCompressedRGBPVRTC2 || glFormat == kGLCompressedRGBAPVRTC2;
    // At 4 bits a pixel, 256 × 256 takes 32768 bytes; at 2 bits, half that.
    return static_cast<size_t>(width) * height * (twoBits ? 2 : 4) / 8;
}

bool pvrParseHeader(const uint8_t* data, size_t length, PvrHeader* header) {
    if (!data || length < kHeaderLength || readPvrWord(data, 0) != kVersion3) return false;
    static const uint32_t formats[4] = {kGLCompressedRGBPVRTC2, kGLCompressedRGBAPVRTC2, kGLCompressedRGBPVRTC4,
                                        kGLCompressedRGBAPVRTC4};
    uint32_t pixelFormat = readPvrWord(data, 8);
    PvrHeader parsed;
    // An unlisted format still parses, with glFormat and dataLength 0, so callers must check
    // glFormat.
    parsed.glFormat = pixelFormat < 4 ? formats[pixelFormat] : 0;
    parsed.height = readPvrWord(data, 24);
    parsed.width = readPvrWord(data, 28);
    parsed.mipMapCount = readPvrWord(data, 44);
    uint32_t metadataSize = readPvrWord(data, 48);
    // length is at least kHeaderLength here, so the subtraction cannot wrap.
    if (metadataSize > length - kHeaderLength) return false;
    parsed.dataOffset = kHeaderLength + metadataSize;
    if (parsed.width == 0 || parsed.height == 0 || parsed.width > 65536 || parsed.height > 65536) return false;
    parsed.dataLength = parsed.glFormat ? pvrLevelSize(parsed.glFormat, parsed.width, parsed.height) : 0;
    if (parsed.dataLength > length - parsed.dataOffset) return false;
    *header = parsed;
    return true;
}
