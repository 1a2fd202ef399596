/*
 * Checks the deflate, gzip, CRC-32, COBS and PackBits routines against fixed expected bytes,
 * against zlib itself, and by packing and unpacking again. Deflate and COBS output goes back
 * through the library's own decoders, while both PackBits encoders are reversed by a small decoder
 * written here, since the library's RLE decoder throws. Generated data comes from fixed seeds or
 * counting loops, and the tests share no state, so they can run in any order.
 */
#include "documents/compression/Compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <numeric>
#include <random>

namespace lumigra {
namespace {

// Copies the characters as they are; nothing is compressed here.
Bytes compressedBytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes randomishBytes(std::size_t count, unsigned seed) {
    // The standard fixes what mt19937 yields for a seed, so a failure repeats with the same bytes.
    std::mt19937 generator(seed);
    Bytes bytes(count);
    // Small alphabet so the data both compresses and holds zero bytes.
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(generator() % 7);
    return bytes;
}

TEST(Compression, EmptyInputGivesTheDocumentedResults) {
    const Bytes empty;
    // An empty answer and a refusal differ: nullopt never equals Bytes{}, so a refusal of empty
    // input would fail here.
    EXPECT_EQ(zlibDeflate(empty), Bytes{});
    EXPECT_EQ(zlibInflate(empty), Bytes{});
    EXPECT_EQ(gzipDeflate(empty), Bytes{});
    EXPECT_EQ(gzipInflate(empty), Bytes{});
    EXPECT_EQ(crc32(empty), 0u);
    EXPECT_EQ(encodeCOBS(empty), Bytes{});
    EXPECT_EQ(decodeCOBS(empty), Bytes{});
    EXPECT_EQ(packedBits(empty), Bytes{});
    // Nothing to pack is nullopt from this encoder, where packedBits gives empty bytes.
    EXPECT_EQ(compressedDataUsingRLE(empty), std::nullopt);
    EXPECT_EQ(rangeOfNullTerminatedBytesFrom(empty, 0), std::nullopt);
}

TEST(Compression, DeflateRoundTripsAndInflateRefusesDamage) {
    // Larger than one 16 KiB output step even when compressed.
    for (const Bytes& data : {compressedBytesOf("x"), randomishBytes(200'000, 1)}) {
        const auto zlib = zlibDeflate(data);
        const auto gzip = gzipDeflate(data);
        ASSERT_TRUE(zlib && gzip);
        EXPECT_EQ(zlib->at(0), 0x78);  // zlib header
        EXPECT_EQ(gzip->at(0), 0x1f);  // gzip magic
        EXPECT_EQ(gzip->at(1), 0x8b);
        EXPECT_EQ(zlibInflate(*zlib), data);
        EXPECT_EQ(gzipInflate(*gzip), data);
        EXPECT_EQ(gzipInflate(*zlib), data) << "the gzip reader also takes zlib streams";
        EXPECT_EQ(zlibInflate(*gzip), std::nullopt) << "the zlib reader wants its own header";

        // Three bytes are fewer than the four of the checksum trailer, so the deflate data is
        // whole and only the unfinished trailer shows the cut.
        Bytes truncated(zlib->begin(), zlib->end() - 3);
        EXPECT_EQ(zlibInflate(truncated), std::nullopt);
        Bytes corrupted = *zlib;
        corrupted.back() ^= 0xff;  // the Adler-32 trailer
        EXPECT_EQ(zlibInflate(corrupted), std::nullopt);
    }
    EXPECT_EQ(zlibInflate(compressedBytesOf("not a zlib stream")), std::nullopt);
}

TEST(Compression, DeflateOutputIsReadByZlibItself) {
    const Bytes data = randomishBytes(50'000, 2);
    const auto packed = zlibDeflate(data);
    ASSERT_TRUE(packed);
    Bytes unpacked(data.size());
    // On entry the room available, on return the bytes written. With room for exactly the original
    // size, a longer result would fail instead of returning Z_OK.
    uLongf length = unpacked.size();
    ASSERT_EQ(uncompress(unpacked.data(), &length, packed->data(), packed->size()), Z_OK);
    EXPECT_EQ(unpacked, data);
}

TEST(Compression, Crc32MatchesTheCheckValueAndZlib) {
    EXPECT_EQ(crc32(compressedBytesOf("123456789")), 0xcbf43926u);
    const Bytes data = randomishBytes(10'000, 3);
    // The leading :: picks zlib's function; the plain name finds the one in lumigra.
    EXPECT_EQ(crc32(data), ::crc32(0, data.data(), static_cast<uInt>(data.size())));
}

TEST(Compression, CobsEncodesTheKnownCases) {
    // Each block starts with a code one higher than the count of nonzero bytes after it, and a
    // zero ends the message. In the third case 02 11, 01 and 02 22 are three blocks, with a zero
    // of the input implied between neighbours.
    EXPECT_EQ(encodeCOBS(Bytes{0x11}), (Bytes{0x02, 0x11, 0x00}));
    EXPECT_EQ(encodeCOBS(Bytes{0x00}), (Bytes{0x01, 0x01, 0x00}));
    EXPECT_EQ(encodeCOBS(Bytes{0x11, 0x00, 0x00, 0x22}), (Bytes{0x02, 0x11, 0x01, 0x02, 0x22, 0x00}));

    // 254 nonzero bytes fill a block: code 0xff implies no zero after it, and the encoder still
    // adds an empty block (0x01) before the delimiter.
    Bytes nonZero(254);
    std::iota(nonZero.begin(), nonZero.end(), 1);
    Bytes expected{0xff};
    expected.insert(expected.end(), nonZero.begin(), nonZero.end());
    expected.push_back(0x01);
    expected.push_back(0x00);
    EXPECT_EQ(encodeCOBS(nonZero), expected);
}

TEST(Compression, CobsRoundTripsAcrossBlockBoundaries) {
    std::vector<Bytes> cases{Bytes{0}, Bytes{0, 0, 0}, randomishBytes(1000, 4)};
    // Just under, at and over one full block of 254, then exactly two blocks and a longer run,
    // each also with a zero at the end.
    for (std::size_t length : {253u, 254u, 255u, 508u, 600u}) {
        Bytes nonZero(length);
        for (std::size_t i = 0; i < length; ++i) nonZero[i] = static_cast<std::uint8_t>(i % 255 + 1);
        cases.push_back(nonZero);
        nonZero.push_back(0);
        cases.push_back(nonZero);
    }
    for (const Bytes& data : cases) {
        const Bytes encoded = encodeCOBS(data);
        EXPECT_EQ(std::count(encoded.begin(), encoded.end(), 0), 1) << "only the delimiter is zero";
        EXPECT_EQ(decodeCOBS(encoded), data) << "length " << data.size();
    }
}

TEST(Compression, CobsDecoderStaysInsideDamagedInput) {
    // A code that promises more bytes than follow, and a zero inside a block.
    for (const Bytes& damaged : {Bytes{0x09, 0x41}, Bytes{0xff}, Bytes{0x05, 0x41, 0x00, 0x42}}) {
        EXPECT_LE(decodeCOBS(damaged).size(), damaged.size());
    }
    // The code promises four bytes, but the zero ends decoding after one, so 0x42 is dropped.
    EXPECT_EQ(decodeCOBS(Bytes{0x05, 0x41, 0x00, 0x42}), Bytes{0x41});
}

TEST(Compression, RangeOfNullTerminatedBytes) {
    const Bytes data{0x61, 0x62, 0x63, 0x64, 0x00, 0x65};
    // The range is start and length without the zero: from 2, the zero at 4 leaves two bytes.
    EXPECT_EQ(rangeOfNullTerminatedBytesFrom(data, 2), (ByteRange{2, 2}));
    EXPECT_EQ(rangeOfNullTerminatedBytesFrom(data, 4), (ByteRange{4, 0}));
    EXPECT_EQ(rangeOfNullTerminatedBytesFrom(data, 5), std::nullopt) << "no zero follows";
    EXPECT_EQ(rangeOfNullTerminatedBytesFrom(data, 6), std::nullopt) << "start past the end";
}

// Decodes PackBits so both encoders can be checked for losslessness.
Bytes unpackBits(const Bytes& packed) {
    Bytes output;
    for (std::size_t i = 0; i < packed.size();) {
        // Read as signed, a negative header repeats the next byte 1 - header times (0xff is -1, so
        // twice); otherwise header + 1 literal bytes follow.
        const auto header = static_cast<std::int8_t>(packed[i]);
        if (header < 0) {
            output.insert(output.end(), static_cast<std::size_t>(1 - header), packed.at(i + 1));
            i += 2;
        } else {
            output.insert(output.end(), packed.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                          packed.begin() + static_cast<std::ptrdiff_t>(i) + header + 2);
            i += static_cast<std::size_t>(header) + 2;
        }
    }
    return output;
}

// Neighbours always differ, so an encoder finds no run and must split the literals by length
// alone.
Bytes distinctBytes(std::size_t count) {
    Bytes bytes(count);
    std::iota(bytes.begin(), bytes.end(), 0);
    return bytes;
}

TEST(Compression, PackedBitsKnownCases) {
    const std::uint8_t A = 'A', B = 'B', C = 'C', x = 'x';
    EXPECT_EQ(packedBits(Bytes{A, B, B, C}), (Bytes{0x00, A, 0xff, B, 0x00, C}));
    // 0x81 is -127, a run of 128, and 0xb9 is -71, a run of 72: 200 together.
    EXPECT_EQ(packedBits(Bytes(200, x)), (Bytes{0x81, x, 0xb9, x}));

    // This encoder ends a literal block at 127 bytes (header 0x7e), leaving three for the second
    // header at index 128.
    const Bytes packed = packedBits(distinctBytes(130));
    ASSERT_EQ(packed.size(), 1u + 127 + 1 + 3);
    EXPECT_EQ(packed[0], 0x7e);
    EXPECT_EQ(packed[128], 0x02);
}

TEST(Compression, RleKnownCases) {
    const std::uint8_t A = 'A', B = 'B', C = 'C';
    EXPECT_EQ(compressedDataUsingRLE(Bytes{A, A, B}), (Bytes{0xff, A, 0x00, B}));
    // A pair between literals stays literal, five bytes where a separate run would take six; three
    // in a row do become a run.
    EXPECT_EQ(compressedDataUsingRLE(Bytes{B, A, A, C}), (Bytes{0x03, B, A, A, C}));
    EXPECT_EQ(compressedDataUsingRLE(Bytes{B, A, A, A, C}), (Bytes{0x00, B, 0xfe, A, 0x00, C}));
    EXPECT_EQ(compressedDataUsingRLE(Bytes(300, A)), (Bytes{0x81, A, 0x81, A, 0xd5, A}));

    // Literal blocks here hold up to 128 bytes, one more than in packedBits.
    const auto packed = compressedDataUsingRLE(distinctBytes(129));
    ASSERT_TRUE(packed);
    ASSERT_EQ(packed->size(), 1u + 128 + 1 + 1);
    EXPECT_EQ(packed->at(0), 0x7f);
    EXPECT_EQ(packed->at(129), 0x00);
}

TEST(Compression, BothPackBitsEncodersAreLossless) {
    for (unsigned seed = 0; seed < 4; ++seed) {
        const Bytes data = randomishBytes(5000, seed);
        EXPECT_EQ(unpackBits(packedBits(data)), data);
        const auto rle = compressedDataUsingRLE(data);
        ASSERT_TRUE(rle);
        EXPECT_EQ(unpackBits(*rle), data);
        // At worst one header per 128 bytes, rounded up: 5000 bytes may grow to 5040. packedBits
        // is not held to this, as it breaks literals at every pair.
        EXPECT_LE(rle->size(), data.size() + (data.size() + 127) / 128);
    }
}

TEST(Compression, PackedBitsDescriptionAndUnimplementedDecoder) {
    EXPECT_EQ(packedBitsDescription(packedBits(Bytes{'A', 'B', 'B', 'C'})),
              "Printing 1 literal bytes. Printing 66 2 times. Printing 1 literal bytes. Total: 4 bytes decoded.");
    EXPECT_EQ(packedBitsDescription(Bytes{0xfe}), "Total: 0 bytes decoded.") << "a cut-off run is not read";
    // The input is well formed, one literal 0x41, so the throw is not about bad data.
    EXPECT_THROW(decompressedDataUsingRLE(Bytes{0x00, 0x41}), MethodNotImplemented);
}

}  // namespace
}  // namespace lumigra
