/*
 * Expands a packed row by reading a header and then a literal or repeated run until the row is
 * full, and ignores packed bytes after that.
 */
#include "documents/psd/PSDUnpackBits.h"

#include <cstring>

namespace lumigra {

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
            // Header -3 repeats the next byte 1 + 3 = 4 times, while a header of 3 above copies
            // four bytes.
            size_t length = size_t(1 - header);
            if (in >= packedCount || out + length > rowCount)
                return false;
            std::memset(row + out, packed[in++], length);
            out += length;
        }
    }
    return true;
}

} // namespace lumigra
