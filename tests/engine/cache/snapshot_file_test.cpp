/*
 * Tests writing and reading single snapshot files: a round trip, damaged input and a failed write.
 * A read must yield exactly as many bytes as the vector passed in holds; otherwise it fails and
 * logs. Compressed streams are built in memory with snapshotCompress, then altered and written out
 * as the file to read.
 */
#include "CacheTestSupport.h"
#include "../elements/CapturedLog.h"

#include "engine/cache/SnapshotFile.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace lumigra::testing;

TEST(SnapshotFile, RoundTripsEveryLengthAndIsPlainGzipAtLevelOne)
{
    ScratchFolder folder("snapshot-roundtrip");
    for (size_t length : {size_t(0), size_t(1), size_t(256 * 256 * 4)}) {
        const auto bytes = snapshotPattern(length, 7);
        const auto path = folder.path() / ("block" + std::to_string(length));
        ASSERT_TRUE(cacheFileWrite(bytes, path));
        // Filled with 0xAA so that a read that reports success without storing anything is
        // noticed.
        std::vector<uint8_t> back(length, 0xAA);
        ASSERT_TRUE(cacheFileRead(path, back)) << length;
        EXPECT_EQ(back, bytes);
        const auto file = readFile(path);
        // An empty snapshot is an empty file with no gzip header, so the checks below do not
        // apply.
        if (length == 0) {
            EXPECT_TRUE(file.empty());
            continue;
        }
        // A gzip header takes 10 bytes; the assertion guards the indexing that follows.
        ASSERT_GE(file.size(), 10u);
        EXPECT_EQ(file[0], 0x1f);
        EXPECT_EQ(file[1], 0x8b);
        EXPECT_EQ(file[8], 4) << "gzip header marks the fastest level";
        // The system's gzip reads our files.
        const std::string command = "gzip -dc '" + path.string() + "' > '" + path.string() + ".out'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(readFile(path.string() + ".out"), bytes);
    }
    // No temporary file may remain beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "block1.partial"));
}

TEST(SnapshotFile, ReadsNothingButAFileOfExactlyTheExpectedLength)
{
    ScratchFolder folder("snapshot-damaged");
    const auto bytes = snapshotPattern(4096, 3);
    std::vector<uint8_t> good;
    ASSERT_TRUE(snapshotCompress(bytes, good));
    std::vector<uint8_t> shorterStream, longerStream;
    // Both streams are intact gzip, but hold 4000 and 5000 bytes where 4096 are expected, so a
    // decoder error cannot be what rejects them.
    ASSERT_TRUE(snapshotCompress(snapshotPattern(4000, 3), shorterStream));
    ASSERT_TRUE(snapshotCompress(snapshotPattern(5000, 3), longerStream));
    std::vector<uint8_t> trailing = good;
    trailing.insert(trailing.end(), {1, 2, 3});
    std::vector<uint8_t> flipped = good;
    // Inverts one byte in the middle of the stream and keeps the file length unchanged.
    flipped[good.size() / 2] ^= 0xff;

    struct Case {
        const char* what;
        const std::vector<uint8_t>* contents; // none: no file at all
    };
    const std::vector<uint8_t> empty, half(good.begin(), good.begin() + good.size() / 2), garbage(good.size(), 0x5a);
    const Case cases[] = {
        {"missing", nullptr},          {"empty", &empty},
        {"truncated", &half},          {"not gzip", &garbage},
        {"corrupted", &flipped},       {"fewer bytes", &shorterStream},
        {"more bytes", &longerStream}, {"trailing bytes", &trailing},
    };
    for (const Case& c : cases) {
        // A new log for each case, so that a message from an earlier one cannot satisfy the check.
        CapturedLog log;
        const auto path = folder.path() / "block";
        // Without this, a case with null contents could find the file of the case before it.
        std::filesystem::remove(path);
        if (c.contents != nullptr)
            writeFile(path, *c.contents);
        std::vector<uint8_t> out(bytes.size());
        EXPECT_FALSE(cacheFileRead(path, out)) << c.what;
        EXPECT_TRUE(log.contains("CACHE DATA: ")) << c.what;
    }
    // The untouched stream must be readable at the same path, which shows that the damage caused
    // the failures above.
    writeFile(folder.path() / "block", good);
    std::vector<uint8_t> out(bytes.size());
    EXPECT_TRUE(cacheFileRead(folder.path() / "block", out));
}

TEST(SnapshotFile, FailedWriteIsReportedAndLeavesNothingBehind)
{
    ScratchFolder folder("snapshot-write");
    CapturedLog log;
    // The parent folder does not exist, so the file cannot be created.
    const auto path = folder.path() / "missing-folder" / "block";
    EXPECT_FALSE(cacheFileWrite(snapshotPattern(100, 1), path));
    EXPECT_TRUE(log.contains("Cannot write snapshot"));
    // Neither a partial file nor the absent parent folder may have been created.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

} // namespace
