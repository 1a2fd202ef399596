/*
 * Checks the PackBits decoder on a packed row that must come back unchanged and on small inputs
 * that overrun, fall short or hold a no-op.
 */
#include "documents/compression/Compression.h"
#include "documents/psd/PSDUnpackBits.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

TEST(PSDUnpackBits, UnpacksExactlyOneRowOrRefuses)
{
    std::vector<uint8_t> row(300);
    // Three 9s then four values taken from i, so the packed row can hold both runs and literals.
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = uint8_t(i % 7 < 3 ? 9 : i);
    std::vector<uint8_t> bytes = packedBits(row), back(row.size());
    ASSERT_TRUE(psdUnpackBits(bytes.data(), bytes.size(), back.data(), back.size()));
    EXPECT_EQ(back, row);

    uint8_t out[4];
    const uint8_t overrun[] = {0xfc, 7};          // a run of 5 into 4 bytes
    const uint8_t shortLiteral[] = {0x03, 1, 2};  // 4 literals promised, 2 given
    const uint8_t noop[] = {0x80, 0xfd, 5};       // -128 is skipped
    EXPECT_FALSE(psdUnpackBits(overrun, sizeof overrun, out, 4));
    EXPECT_FALSE(psdUnpackBits(shortLiteral, sizeof shortLiteral, out, 4));
    // With length 1 only the no-op is read, so nothing fills the row.
    EXPECT_FALSE(psdUnpackBits(noop, 1, out, 4));
    EXPECT_TRUE(psdUnpackBits(noop, sizeof noop, out, 4));
    EXPECT_EQ(out[3], 5);
}

} // namespace
} // namespace lumigra
