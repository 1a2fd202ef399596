/*
 * Checks a PNG's layout from its raw bytes and limits what libpng loads. A chunk is a big-endian
 * length, a four-byte type, the data and a checksum, so the walk can hop from one chunk to the
 * next without decoding.
 */
#include "engine/textures/PngChunks.h"

#include <zlib.h>

#include <cstring>

namespace {

constexpr size_t kSignatureSize = 8;
constexpr uint32_t kLargestChunk = 0x7FFFFFFF;  // PNG's own limit on a chunk's length

uint32_t bigEndian(const uint8_t* at) {
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | uint32_t(at[3]);
}

bool hasSignature(const uint8_t* data, size_t length) {
    return data && length >= kSignatureSize && png_sig_cmp(data, 0, kSignatureSize) == 0;
}

}  // namespace

bool pngChunksFitInData(const uint8_t* data, size_t length) {
    if (!hasSignature(data, length)) return false;
    size_t at = kSignatureSize;
    // at never passes length, so the subtraction cannot wrap.
    while (length - at >= 8) {
        const uint32_t chunkLength = bigEndian(data + at);
        if (chunkLength > kLargestChunk) return false;
        // Length, type, data and checksum.
        if (length - at < 12 || length - at - 12 < chunkLength) return false;
        const bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
        // An IHDR chunk with 13 data bytes moves at by 25.
        at += 12 + size_t(chunkLength);
        if (end) return true;
    }
    return true;  // short of IEND: libpng reports the missing data itself
}

std::optional<std::pair<uint32_t, uint32_t>> pngHeaderSize(const uint8_t* data, size_t length) {
    if (!hasSignature(data, length) || length < kSignatureSize + 25) return std::nullopt;
    const uint8_t* chunk = data + kSignatureSize;
    if (bigEndian(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) return std::nullopt;
    // The checksum covers the type and data, 4 + 13 = 17 bytes, and is stored right after them at
    // offset 21.
    if (crc32(0, chunk + 4, 17) != bigEndian(chunk + 21)) return std::nullopt;
    const uint32_t width = bigEndian(chunk + 8);
    const uint32_t height = bigEndian(chunk + 12);
    if (width == 0 || height == 0 || width > kLargestChunk || height > kLargestChunk) return std::nullopt;
    return std::pair{width, height};
}

void pngSkipUnneededChunks(png_structp png, size_t length) {
    // Each name takes five bytes with its zero, so 55 bytes without the literal's own terminator
    // make 11 names.
    static const png_byte unneeded[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0tIME\0eXIf\0hIST\0pCAL\0sCAL\0sTER\0";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, unneeded, int((sizeof unneeded - 1) / 5));
    png_set_chunk_malloc_max(png, length);
}
