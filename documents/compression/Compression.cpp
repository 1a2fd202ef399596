/*
 * Packs and unpacks byte buffers: zlib and gzip streams through two shared loops, COBS framing,
 * and two run-length encoders. The deflate and inflate loops grow their output as zlib fills it
 * and trim it at the end, returning nullopt unless the stream finished. The run-length encoders
 * write the same group layout, a signed header followed by either literals or one repeated byte,
 * but choose their runs differently; packedBitsDescription walks that layout and reports it as
 * text.
 */
#include "documents/compression/Compression.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace lumigra {

namespace {

constexpr std::size_t kDeflateStep = 16384;
// Inflate grows by half the input per step; tiny inputs still need to make progress.
constexpr std::size_t kMinimumInflateStep = 1024;

enum class Wrapper { Zlib, Gzip };

// Empty input gives empty output without any header or trailer, and inflateWith maps empty back to
// empty to match.
std::optional<Bytes> deflateWith(ByteSpan data, Wrapper wrapper) {
    if (data.empty()) return Bytes{};
    z_stream stream{};
    // Adding 16 to the 15 window bits makes zlib write a gzip header and trailer instead of its
    // own.
    const int status = wrapper == Wrapper::Zlib
        ? deflateInit(&stream, Z_DEFAULT_COMPRESSION)
        : deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    if (status != Z_OK) return std::nullopt;

    Bytes output;
    std::size_t produced = 0;
    stream.next_in = const_cast<Bytef*>(data.data());
    std::size_t inputLeft = data.size();
    int result = Z_OK;
    do {
        // Guarantees room for deflate to write into. resize may move the buffer, so next_out is
        // recomputed from produced on each pass.
        if (produced >= output.size()) output.resize(output.size() + kDeflateStep);
        // zlib counts in 32 bits; feed huge inputs in slices.
        const auto slice = std::min<std::size_t>(inputLeft, std::numeric_limits<uInt>::max());
        stream.avail_in = static_cast<uInt>(slice);
        const auto room = std::min<std::size_t>(output.size() - produced, std::numeric_limits<uInt>::max());
        stream.next_out = output.data() + produced;
        stream.avail_out = static_cast<uInt>(room);
        // Z_FINISH is passed once the slice covers all remaining input. Later passes repeat it
        // with more room until zlib reports Z_STREAM_END.
        result = deflate(&stream, slice == inputLeft ? Z_FINISH : Z_NO_FLUSH);
        // avail_in is what zlib left unread, so the difference is what it consumed. next_in needs
        // no update, as zlib advances it itself.
        inputLeft -= slice - stream.avail_in;
        produced += room - stream.avail_out;
    } while (result != Z_STREAM_END && result != Z_STREAM_ERROR);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    output.resize(produced);
    return output;
}

// Truncated input ends the loop with Z_BUF_ERROR while output room is left, and so returns
// nullopt. Bytes after the end of the stream are ignored.
std::optional<Bytes> inflateWith(ByteSpan data, int windowBits) {
    if (data.empty()) return Bytes{};
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) return std::nullopt;

    const std::size_t n = data.size();
    // An input of 10000 bytes starts with 15000 of output and grows by 5000; one of 100 starts
    // with 150 and grows by 1024.
    const std::size_t step = std::max(n / 2, kMinimumInflateStep);
    Bytes output(n + n / 2);
    std::size_t produced = 0;
    stream.next_in = const_cast<Bytef*>(data.data());
    std::size_t inputLeft = n;
    int result = Z_OK;
    do {
        if (produced >= output.size()) output.resize(output.size() + step);
        const auto slice = std::min<std::size_t>(inputLeft, std::numeric_limits<uInt>::max());
        stream.avail_in = static_cast<uInt>(slice);
        const auto room = std::min<std::size_t>(output.size() - produced, std::numeric_limits<uInt>::max());
        stream.next_out = output.data() + produced;
        stream.avail_out = static_cast<uInt>(room);
        result = inflate(&stream, Z_SYNC_FLUSH);
        inputLeft -= slice - stream.avail_in;
        produced += room - stream.avail_out;
        // A full output buffer with input left is not an error: grow and go on.
        if (result == Z_BUF_ERROR && stream.avail_out == 0) result = Z_OK;
    } while (result == Z_OK);
    const bool closed = inflateEnd(&stream) == Z_OK;
    if (result != Z_STREAM_END || !closed) return std::nullopt;
    output.resize(produced);
    return output;
}

}  // namespace

std::optional<Bytes> zlibDeflate(ByteSpan data) { return deflateWith(data, Wrapper::Zlib); }
std::optional<Bytes> gzipDeflate(ByteSpan data) { return deflateWith(data, Wrapper::Gzip); }
// Accepts a zlib header only; a gzip stream fails here.
std::optional<Bytes> zlibInflate(ByteSpan data) { return inflateWith(data, MAX_WBITS); }
// 32 added to the window bits lets zlib detect a zlib or a gzip header.
std::optional<Bytes> gzipInflate(ByteSpan data) { return inflateWith(data, MAX_WBITS + 32); }

// The running value is passed from slice to slice, so the result equals one pass over the whole.
// Empty data gives 0.
std::uint32_t crc32(ByteSpan data) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    std::size_t offset = 0;
    while (offset < data.size()) {
        const auto slice = std::min<std::size_t>(data.size() - offset, std::numeric_limits<uInt>::max());
        crc = ::crc32(crc, data.data() + offset, static_cast<uInt>(slice));
        offset += slice;
    }
    return static_cast<std::uint32_t>(crc);
}

// Removes zeros from the data so that a single zero can end the frame. Each block starts with a
// code, the distance to the next code: 11 00 22 becomes 02 11 02 22 00. Empty data gives no frame
// at all, not even the delimiter.
Bytes encodeCOBS(ByteSpan data) {
    if (data.empty()) return {};
    Bytes output;
    output.reserve(data.size() + data.size() / 254 + 2);
    std::size_t codePosition = 0;
    // A placeholder for the code, filled in through codePosition once the block's length is known.
    output.push_back(0);
    std::uint8_t code = 1;
    for (const std::uint8_t byte : data) {
        if (byte == 0) {
            output[codePosition] = code;
            codePosition = output.size();
            output.push_back(0);
            code = 1;
            continue;
        }
        output.push_back(byte);
        // 254 bytes without a zero fill a block. Its code FF means that no zero follows, unlike
        // the shorter codes.
        if (++code == 0xFF) {
            output[codePosition] = code;
            codePosition = output.size();
            output.push_back(0);
            code = 1;
        }
    }
    output[codePosition] = code;
    output.push_back(0);
    return output;
}

// Reverses encodeCOBS up to the first zero or the end of the data. A damaged frame is not
// reported: the bytes decoded so far are returned.
Bytes decodeCOBS(ByteSpan data) {
    if (data.empty()) return {};
    Bytes output;
    output.reserve(data.size());
    std::size_t i = 0;
    while (i < data.size() && data[i] != 0) {
        const std::uint8_t code = data[i++];
        for (int copied = 1; copied < code && i < data.size(); ++copied) {
            // A zero inside a block can only be the delimiter of a damaged frame.
            if (data[i] == 0) return output;
            output.push_back(data[i++]);
        }
        // A short block stands for a zero after it, except the last one: in 02 11 02 22 00 the
        // zero is added before 22 but not after it.
        if (code < 0xFF && i < data.size() && data[i] != 0) output.push_back(0);
    }
    return output;
}

// The range is a start and a length that leaves out the terminator, so a zero at start itself
// gives length 0. Without a zero there is no range.
std::optional<ByteRange> rangeOfNullTerminatedBytesFrom(ByteSpan data, std::size_t start) {
    if (start >= data.size()) return std::nullopt;
    const auto zero = std::find(data.begin() + static_cast<std::ptrdiff_t>(start), data.end(), 0);
    if (zero == data.end()) return std::nullopt;
    return ByteRange{start, static_cast<std::size_t>(zero - data.begin()) - start};
}

// Callers keep literals at 128 or fewer, since a larger header would read as a negative one, which
// marks a run. Clearing the buffer starts the next group.
void appendLiterals(Bytes& literals, Bytes& output) {
    if (literals.empty()) return;
    output.push_back(static_cast<std::uint8_t>(literals.size() - 1));
    output.insert(output.end(), literals.begin(), literals.end());
    literals.clear();
}

// Turns every pair of equal neighbours into a run, even between literals: 41 41 41 42 becomes FE
// 41 00 42, where FE is -2, or 1 - 3.
Bytes packedBits(ByteSpan data) {
    constexpr std::size_t kMaxLiterals = 127;
    Bytes output;
    Bytes literals;
    const std::size_t n = data.size();
    std::size_t i = 0;
    while (i < n) {
        // The last byte has no neighbour to compare with, so it is handled before data[i + 1] is
        // read.
        if (i == n - 1) {
            literals.push_back(data[i++]);
            appendLiterals(literals, output);
        } else if (data[i] == data[i + 1]) {
            appendLiterals(literals, output);
            // Caps a run at 128 bytes, header -127, and keeps the comparison below inside the
            // data.
            const std::size_t limit = std::min<std::size_t>(127, n - 1 - i);
            std::size_t following = 0;
            while (following < limit && data[i + 1 + following] == data[i]) ++following;
            const std::size_t length = following + 1;
            output.push_back(static_cast<std::uint8_t>(1 - static_cast<int>(length)));
            output.push_back(data[i]);
            i += length;
        } else {
            literals.push_back(data[i++]);
            if (literals.size() == kMaxLiterals) appendLiterals(literals, output);
        }
    }
    return output;
}

// Keeps a pair within literals when it follows other bytes, which saves headers: 41 42 42 43
// becomes 03 41 42 42 43, five bytes where packedBits needs six. Empty input gives nullopt here.
std::optional<Bytes> compressedDataUsingRLE(ByteSpan data) {
    if (data.empty()) return std::nullopt;
    constexpr std::size_t kMaxGroup = 128;
    Bytes output;
    output.reserve(data.size() + (data.size() + kMaxGroup - 1) / kMaxGroup);
    Bytes pending;
    pending.reserve(kMaxGroup);
    // Index in pending where the latest stretch of equal bytes begins; the bytes before it are
    // literals.
    std::size_t stretchStart = 0;
    bool inRun = false;

    const auto emitLiterals = [&](std::size_t count) {
        output.push_back(static_cast<std::uint8_t>(count - 1));
        output.insert(output.end(), pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
    };
    const auto emitRun = [&] {
        output.push_back(static_cast<std::uint8_t>(1 - static_cast<int>(pending.size())));
        output.push_back(pending.front());
        pending.clear();
    };
    const auto restartWith = [&](std::uint8_t byte) {
        pending.assign(1, byte);
        stretchStart = 0;
        inRun = false;
    };

    for (const std::uint8_t byte : data) {
        if (inRun) {
            // A different byte or a full group of 128 closes the run, and the byte at hand opens
            // the next group.
            if (byte != pending.back() || pending.size() + 1 > kMaxGroup) {
                emitRun();
                restartWith(byte);
            } else {
                pending.push_back(byte);
            }
            continue;
        }
        if (pending.size() == kMaxGroup) {
            emitLiterals(pending.size());
            restartWith(byte);
            continue;
        }
        if (pending.empty()) {
            restartWith(byte);
            continue;
        }
        const bool extendsStretch = byte == pending.back();
        pending.push_back(byte);
        if (!extendsStretch) {
            stretchStart = pending.size() - 1;
            continue;
        }
        const std::size_t stretch = pending.size() - stretchStart;
        // Three equal bytes are worth a run of their own: the literals before them go out first,
        // leaving only the stretch in pending.
        if (stretch >= 3) {
            if (stretchStart > 0) emitLiterals(stretchStart);
            stretchStart = 0;
            inRun = true;
        } else if (stretch == 2 && stretchStart == 0) {
            // A pair at the start of a group has no literals to split, and takes two bytes as a
            // run against three as literals.
            inRun = true;
        }
    }
    if (inRun) {
        emitRun();
    } else if (!pending.empty()) {
        emitLiterals(pending.size());
    }
    return output;
}

Bytes decompressedDataUsingRLE(ByteSpan) {
    throw MethodNotImplemented("decompressedDataUsingRLE is not implemented");
}

// Reads only the headers and run values, without unpacking: FE 41 00 42 reports 65 three times,
// one literal byte and a total of 4.
std::string packedBitsDescription(ByteSpan data) {
    std::string text;
    char line[64];
    long total = 0;
    std::size_t i = 0;
    while (i < data.size()) {
        const auto header = static_cast<std::int8_t>(data[i]);
        if (header < 0) {
            // A run header with no value byte after it ends the walk and is not counted.
            if (i + 1 >= data.size()) break;
            const int count = 1 - header;
            std::snprintf(line, sizeof line, "Printing %u %d times. ", unsigned{data[i + 1]}, count);
            total += count;
            i += 2;
        } else {
            const int count = header + 1;
            std::snprintf(line, sizeof line, "Printing %d literal bytes. ", count);
            total += count;
            // Skips the header itself and the header + 1 literals behind it.
            i += static_cast<std::size_t>(header) + 2;
        }
        text += line;
    }
    std::snprintf(line, sizeof line, "Total: %ld bytes decoded.", total);
    return text + line;
}

}  // namespace lumigra
