/*
 * Checks the packing and unpacking of PackBits, where a header byte n from 0 to 127 is followed by
 * n + 1 literal bytes and one from -1 to -127 by a single byte repeated 1 - n times. packed()
 * wraps the packer; the unpacking test feeds its output back and then tries hand-made input that
 * is too long, too short or padded.
 */
#include "documents/psd/PSDPackBits.h"

#include <gtest/gtest.h>

#include <numeric>

namespace lumigra {
namespace {

std::vector<uint8_t> packed(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> out;
    psdPackBits(bytes.data(), bytes.size(), out);
    return out;
}

TEST(PSDPackBits, PacksRowsAsTheMergedImageStoresThem)
{
    EXPECT_EQ(packed({'A', 'B', 'B', 'C'}), (std::vector<uint8_t>{0x00, 'A', 0xff, 'B', 0x00, 'C'}));
    // A run holds at most 128 bytes, so 200 becomes 128 (0x81 is -127) and 72 (0xb9 is -71).
    EXPECT_EQ(packed(std::vector<uint8_t>(200, 'x')), (std::vector<uint8_t>{0x81, 'x', 0xb9, 'x'}));
    std::vector<uint8_t> distinct(130);
    std::iota(distinct.begin(), distinct.end(), 0);
    std::vector<uint8_t> out = packed(distinct);
    // One header and 127 literals, then one header and 3: 128 + 4.
    ASSERT_EQ(out.size(), 132u);
    EXPECT_EQ(out[0], 0x7e);  // 127 literals
    EXPECT_EQ(out[128], 0x02);  // then 3
    EXPECT_TRUE(packed({}).empty());
}

TEST(PSDPackBits, UnpacksExactlyOneRowOrRefuses)
{
    std::vector<uint8_t> row(300);
    // Mixes runs with literals: of seven bytes the first three are 9.
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = uint8_t(i % 7 < 3 ? 9 : i);
    std::vector<uint8_t> bytes = packed(row), back(row.size());
    ASSERT_TRUE(psdUnpackBits(bytes.data(), bytes.size(), back.data(), back.size()));
    EXPECT_EQ(back, row);

    uint8_t out[4];
    const uint8_t overrun[] = {0xfc, 7};        // a run of 5 into 4 bytes
    const uint8_t shortLiteral[] = {0x03, 1, 2};  // 4 literals promised, 2 given
    const uint8_t noop[] = {0x80, 0xfd, 5};       // -128 is skipped
    EXPECT_FALSE(psdUnpackBits(overrun, sizeof overrun, out, 4));
    EXPECT_FALSE(psdUnpackBits(shortLiteral, sizeof shortLiteral, out, 4));
    // Only the skipped byte is given, so the row stays unfilled and is refused. With 0xfd, 5
    // behind it, four bytes are filled.
    EXPECT_FALSE(psdUnpackBits(noop, 1, out, 4));
    EXPECT_TRUE(psdUnpackBits(noop, sizeof noop, out, 4));
    EXPECT_EQ(out[3], 5);
}

} // namespace
} // namespace lumigra
