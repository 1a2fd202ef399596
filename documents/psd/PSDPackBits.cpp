/*
 * Packs and unpacks rows of bytes in the PackBits scheme and wraps bytes in a zlib stream. Each
 * PackBits group starts with a signed header byte: zero or more means that header + 1 literal
 * bytes follow, negative means one byte repeated 1 - header times. Packer and unpacker share no
 * state, so each row can be handled on its own.
 */
#include "documents/psd/PSDPackBits.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace lumigra {
namespace {

void flushLiterals(const uint8_t* start, size_t length, std::vector<uint8_t>& out)
{
    if (length == 0)
        return;
    out.push_back(uint8_t(length - 1));
    out.insert(out.end(), start, start + length);
}

} // namespace

void psdPackBits(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out)
{
    size_t literalStart = 0, literalLength = 0;
    size_t i = 0;
    while (i < count) {
        if (i + 1 == count) {
            if (literalLength == 0)
                literalStart = i;
            ++literalLength;
            flushLiterals(bytes + literalStart, literalLength, out);
            literalLength = 0;
            ++i;
        } else if (bytes[i] == bytes[i + 1]) {
            flushLiterals(bytes + literalStart, literalLength, out);
            literalLength = 0;
            // A run may pass neither 128 bytes nor the end of the input: capping the extra bytes
            // at count - 1 - i keeps bytes[i + length] in range.
            size_t most = std::min<size_t>(127, count - 1 - i);
            size_t length = 1;
            while (length - 1 < most && bytes[i + length] == bytes[i])
                ++length;
            // AA AA AA 01 02 packs to FE AA 01 01 02: the run of three has the header 1 - 3 = -2,
            // the two literals have the header 1.
            out.push_back(uint8_t(int8_t(1 - int(length))));
            out.push_back(bytes[i]);
            i += length;
        } else {
            if (literalLength == 0)
                literalStart = i;
            if (++literalLength == 127) {
                flushLiterals(bytes + literalStart, literalLength, out);
                literalLength = 0;
            }
            ++i;
        }
    }
}

bool psdUnpackBits(const uint8_t* packed, size_t packedCount, uint8_t* row, size_t rowCount)
{
    size_t in = 0, out = 0;
    while (out < rowCount) {
        if (in >= packedCount)
            return false;
        int header = int8_t(packed[in++]);
        if (header == -128)
            continue;
        if (header >= 0) {
            size_t length = size_t(header) + 1;
            if (in + length > packedCount || out + length > rowCount)
                return false;
            std::memcpy(row + out, packed + in, length);
            in += length;
            out += length;
        } else {
            size_t length = size_t(1 - header);
            if (in >= packedCount || out + length > rowCount)
                return false;
            std::memset(row + out, packed[in++], length);
            out += length;
        }
    }
    return true;
}

bool psdZlibDeflate(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out)
{
    out.clear();
    if (count == 0)
        return true;
    // The buffer starts at zlib's worst-case size, since compress2 does not grow it, and is cut to
    // the length really written afterwards.
    uLongf length = compressBound(uLong(count));
    out.resize(length);
    if (compress2(out.data(), &length, bytes, uLong(count), Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    out.resize(length);
    return true;
}

} // namespace lumigra
