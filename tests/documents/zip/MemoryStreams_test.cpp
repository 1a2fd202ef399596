/*
 * Checks the seek, read and write rules of the two in-memory streams. The reader works over a
 * fixed ten bytes and must refuse any seek that leaves them. The writer works on a caller's vector
 * that already holds bytes, and treats the end of those bytes as its zero point.
 */
#include "documents/zip/MemoryStreams.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

TEST(MemoryStreams, ReaderSeeksInsideItsDataOnly) {
    const std::vector<std::uint8_t> data(10, 7);
    auto reader = NSDataReader::readerWithData(data);
    struct Case {
        std::int64_t target;
        int origin;
        int result;
        std::uint64_t offsetAfter;
    };
    // Each case starts from offset 4.
    for (const Case c : {Case{10, 0, 0, 10}, Case{11, 0, 1, 4}, Case{0, 2, 0, 10}, Case{1, 2, 1, 4}, Case{-3, 2, 0, 7},
                         Case{6, 1, 0, 10}, Case{7, 1, 1, 4}, Case{-5, 1, 1, 4}, Case{0, 3, -1, 4}}) {
        ASSERT_EQ(reader.seekTo(4, 0), 0);
        EXPECT_EQ(reader.seekTo(c.target, c.origin), c.result) << c.target << " from " << c.origin;
        EXPECT_EQ(reader.offset(), c.offsetAfter) << c.target << " from " << c.origin;
    }
    std::uint8_t buffer[8];
    reader.open();
    ASSERT_EQ(reader.seekTo(6, 0), 0);
    EXPECT_EQ(reader.read(buffer, sizeof buffer), 4u);
    EXPECT_EQ(reader.read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(reader.write(buffer, 1), 0u) << "a reader writes nothing";
    EXPECT_EQ(reader.open().tell(), 0u);
}

TEST(MemoryStreams, WriterCountsFromTheEndOfExistingBytes) {
    std::vector<std::uint8_t> data(100, 0xAA);
    auto writer = NSMutableDataWriter::writerWithData(data);
    writer.open();
    EXPECT_EQ(writer.tell(), 0u);
    ASSERT_EQ(writer.seekTo(0, 0), 0);
    EXPECT_EQ(writer.offset(), 100u);
    EXPECT_EQ(writer.seekTo(-1, 1), 1) << "the bytes before the origin stay out of reach";

    const std::uint8_t hello[] = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(writer.write(hello, 5), 5u);
    EXPECT_EQ(data.size(), 105u) << "writing past the end extends the data";
    ASSERT_EQ(writer.seekTo(1, 0), 0);
    const std::uint8_t ip[] = {'i', 'p'};
    writer.write(ip, 2);
    EXPECT_EQ(data.size(), 105u) << "writing in the middle overwrites, never inserts";
    // Position 1 is byte 101, so "ip" replaces the "el" of "hello".
    EXPECT_EQ(std::string(data.begin() + 100, data.end()), "hiplo");
    EXPECT_EQ(data[99], 0xAA);
    EXPECT_EQ(writer.tell(), 3u);
    ASSERT_EQ(writer.seekTo(0, 2), 0);
    EXPECT_EQ(writer.tell(), 5u);
}

}  // namespace
}  // namespace lumigra
