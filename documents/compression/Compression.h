#pragma once

// Self-contained encoders and decoders over byte buffers: zlib and gzip streams, the
// CRC-32 of zlib and PNG, consistent-overhead byte stuffing and two PackBits encoders.
// The layered PSD writer packs its channels with these; zip archives live in zip/.
//
// A routine that can fail returns std::nullopt; empty input comes back empty unless
// noted otherwise.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumigra {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// zlib stream (header and trailer) at the default level.
std::optional<Bytes> zlibDeflate(ByteSpan data);
// Decodes a zlib stream; nullopt on any decoding error or a stream that does not end.
std::optional<Bytes> zlibInflate(ByteSpan data);
// gzip stream (header and trailer) at the default level.
std::optional<Bytes> gzipDeflate(ByteSpan data);
// Decodes a gzip or zlib stream, the header kind detected from the data.
std::optional<Bytes> gzipInflate(ByteSpan data);

// CRC-32 as zlib and PNG compute it; 0 for empty data.
std::uint32_t crc32(ByteSpan data);

// COBS frame of the data followed by one zero delimiter byte.
Bytes encodeCOBS(ByteSpan data);
// Bytes of one COBS frame; stops at the delimiter or at the end of the input, never
// reads past the input and never produces more bytes than the input holds.
Bytes decodeCOBS(ByteSpan data);

// The range from `start` up to (not including) the next zero byte; nullopt when the
// start is at or past the end or no zero byte follows.
struct ByteRange {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const ByteRange&) const = default;
};
std::optional<ByteRange> rangeOfNullTerminatedBytesFrom(ByteSpan data, std::size_t start);

// PackBits as the PSD writer needs it: every pair of equal neighbours becomes a run,
// literal groups hold at most 127 bytes.
Bytes packedBits(ByteSpan data);
// Moves a pending literal group into `output` (header length − 1, then the bytes) and
// empties the group; nothing when the group is empty.
void appendLiterals(Bytes& literals, Bytes& output);

// PackBits that only breaks a literal group for runs of three or more (or a run of
// two that starts the group); literal groups hold up to 128 bytes. nullopt for empty
// input.
std::optional<Bytes> compressedDataUsingRLE(ByteSpan data);

// Thrown by routines that are declared but deliberately not provided.
class MethodNotImplemented : public std::logic_error {
public:
    using std::logic_error::logic_error;
};
// Decoding the RLE form is not provided: calling it throws MethodNotImplemented.
[[noreturn]] Bytes decompressedDataUsingRLE(ByteSpan data);

// A readable account of PackBits data, group by group, ending with the decoded total.
std::string packedBitsDescription(ByteSpan data);

}  // namespace lumigra
