/*
 * Tests the life of cache blocks: they are created and filled, written to a file once access ends,
 * dropped from memory by a purge or the cost limit, and read back on the next access. Tests wait
 * for the file with cacheBlockWaitUntilWritten before they purge or damage anything, since writing
 * happens in the background. The cost limit, the total cost and the cache folder are shared by the
 * whole process. Blocks therefore have to be freed, or later checks for a zero cost or an empty
 * folder would fail.
 */
#include "CacheTestSupport.h"
#include "../elements/CapturedLog.h"

#include "engine/cache/CacheData.h"
#include "engine/cache/SnapshotDirectory.h"
#include "engine/cache/SnapshotFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <regex>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace lumigra::testing;
namespace fs = std::filesystem;

// Returns a block whose access has ended, which lets its file be written. The caller owns it and
// must call cacheBlockFree. Empty contents skip the copy, as their data pointer may be null.
CacheBlock* makeBlock(const std::vector<uint8_t>& contents)
{
    uint8_t* bytes = nullptr;
    CacheBlock* block = cacheBlockCreate(contents.size(), &bytes);
    if (block != nullptr) {
        if (!contents.empty())
            std::memcpy(bytes, contents.data(), contents.size());
        cacheBlockEndAccess(block);
    }
    return block;
}

// A failed access and an empty block both give an empty vector, so a test that must tell them
// apart uses CacheBlockAccess itself.
std::vector<uint8_t> contentsOf(CacheBlock* block)
{
    CacheBlockAccess access(block);
    if (!access)
        return {};
    // The copy is complete before access goes out of scope, so the result does not depend on the
    // block staying in memory.
    return {access.bytes(), access.bytes() + access.length()};
}

std::vector<std::string> filesInCache()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cacheDataDirectory()))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

class CacheDataTest : public ::testing::Test {
protected:
    // Puts back 256 MiB, the 268435456 bytes the first test expects, even after a failed
    // assertion, because the limit outlives the test.
    ~CacheDataTest() override { cacheDataSetTotalCostLimit(256u << 20); }
};

TEST_F(CacheDataTest, BlocksAreFilesNamedByUuidInAPrivateTemporaryFolder)
{
    EXPECT_EQ(cacheDataTotalCostLimit(), 268435456u);
    const fs::path folder = cacheDataDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.parent_path(), SnapshotDirectory::temporaryRoot());
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: owner only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    CacheBlock* first = makeBlock(snapshotPattern(1000, 1));
    CacheBlock* second = makeBlock(snapshotPattern(2000, 2));
    ASSERT_TRUE(cacheBlockWaitUntilWritten(first));
    ASSERT_TRUE(cacheBlockWaitUntilWritten(second));
    // The fixed 4 and the [89AB] digit mark a random UUID; letters must be upper case.
    const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    EXPECT_TRUE(std::regex_match(std::string(cacheBlockName(first)), uuid)) << cacheBlockName(first);
    std::vector<std::string> expected{cacheBlockName(first), cacheBlockName(second)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesInCache(), expected);

    cacheBlockFree(first);
    cacheBlockFree(second);
    EXPECT_TRUE(filesInCache().empty());
}

TEST_F(CacheDataTest, PurgedBlockIsRestoredFromItsFile)
{
    const auto contents = snapshotPattern(256 * 256 * 4, 5);
    CacheBlock* block = makeBlock(contents);
    ASSERT_TRUE(cacheBlockWaitUntilWritten(block));
    EXPECT_GE(cacheDataTotalCost(), contents.size());
    // The purge returns how many blocks it dropped.
    EXPECT_GE(cacheDataPurge(), 1u);
    EXPECT_EQ(cacheDataTotalCost(), 0u);

    EXPECT_EQ(contentsOf(block), contents);
    EXPECT_EQ(cacheDataTotalCost(), contents.size()); // back in memory
    // The file outlives a restore, so the same block can be dropped and read again.
    cacheDataPurge();
    EXPECT_EQ(contentsOf(block), contents); // and again
    cacheBlockFree(block);
}

TEST_F(CacheDataTest, BlockInUseOrNotYetOnDiskIsNeverDropped)
{
    const auto contents = snapshotPattern(5000, 9);
    uint8_t* bytes = nullptr;
    CacheBlock* block = cacheBlockCreate(contents.size(), &bytes);
    std::memcpy(bytes, contents.data(), contents.size());
    // Still being filled: the writer cannot have run, so nothing may be dropped.
    cacheDataSetTotalCostLimit(0);
    EXPECT_EQ(cacheDataPurge(), 0u);
    cacheBlockEndAccess(block);
    ASSERT_TRUE(cacheBlockWaitUntilWritten(block));

    {
        CacheBlockAccess access(block);
        ASSERT_TRUE(access);
        // The file is complete by now, so the open access alone keeps the block in memory.
        // Dropping it would leave access.bytes() dangling.
        cacheDataPurge();
        EXPECT_EQ(std::vector<uint8_t>(access.bytes(), access.bytes() + access.length()), contents);
    }
    cacheBlockFree(block);
}

TEST_F(CacheDataTest, FreeRightAfterCreationWaitsForTheFileAndRemovesIt)
{
    // There is no wait between creation and free, so the free may meet a write that is pending or
    // running. If it did not wait, the writer could leave a file behind. Twenty rounds vary the
    // timing.
    for (int round = 0; round < 20; ++round)
        cacheBlockFree(makeBlock(snapshotPattern(64 * 1024, round)));
    EXPECT_TRUE(filesInCache().empty());
}

TEST_F(CacheDataTest, EmptyBlockIsAnEmptyFileAndReadsBackEmpty)
{
    CacheBlock* block = makeBlock({});
    ASSERT_TRUE(cacheBlockWaitUntilWritten(block));
    // No bytes means no gzip stream either: the file has length 0, without header or trailer.
    EXPECT_EQ(fs::file_size(cacheDataDirectory() / cacheBlockName(block)), 0u);
    cacheDataPurge();
    {
        CacheBlockAccess access(block);
        // Access must succeed with length 0, which sets an empty block apart from a failed
        // restore.
        ASSERT_TRUE(access);
        EXPECT_EQ(access.length(), 0u);
    }
    cacheBlockFree(block);
}

TEST_F(CacheDataTest, SnapshotThatCannotBeRestoredFailsTheAccessAndSaysSo)
{
    const auto contents = snapshotPattern(8192, 4);
    // A valid stream of 4096 bytes, half the block's 8192: it decodes without error, so only the
    // length check can reject it.
    std::vector<uint8_t> otherLength;
    ASSERT_TRUE(snapshotCompress(snapshotPattern(4096, 4), otherLength));
    struct Case {
        const char* what;
        // Only lambdas without captures convert to a function pointer, so the replacement bytes
        // come in as a parameter.
        void (*damage)(const fs::path& file, const std::vector<uint8_t>& otherLength);
    };
    const Case cases[] = {
        {"deleted", [](const fs::path& file, const std::vector<uint8_t>&) { fs::remove(file); }},
        {"short", [](const fs::path& file, const std::vector<uint8_t>&) {
             fs::resize_file(file, fs::file_size(file) / 2);
         }},
        {"undecodable", [](const fs::path& file, const std::vector<uint8_t>&) {
             // The size is read while the arguments are built, before writeFile truncates the
             // file.
             writeFile(file, std::vector<uint8_t>(fs::file_size(file), 0x42));
         }},
        {"another length", [](const fs::path& file, const std::vector<uint8_t>& other) { writeFile(file, other); }},
    };
    for (const Case& c : cases) {
        CacheBlock* block = makeBlock(contents);
        ASSERT_TRUE(cacheBlockWaitUntilWritten(block));
        // The purge has to come before the damage. A block still in memory would be served from
        // there and never touch its file.
        cacheDataPurge();
        c.damage(cacheDataDirectory() / cacheBlockName(block), otherLength);
        {
            CapturedLog log;
            EXPECT_EQ(cacheBlockBeginAccess(block), nullptr) << c.what;
            EXPECT_TRUE(log.contains(std::string("Snapshot ") + cacheBlockName(block) + " cannot be restored"))
                << c.what;
        }
        // The failed access left the block unlocked: another thread can try, and freeing works.
        std::thread([&] { EXPECT_EQ(cacheBlockBeginAccess(block), nullptr); }).join();
        cacheBlockFree(block);
    }
    // Blocks that could not be restored are still freed together with their files, including the
    // one whose file was already deleted.
    EXPECT_TRUE(filesInCache().empty());
}

TEST_F(CacheDataTest, BlockWhoseFileCannotBeWrittenStaysInMemory)
{
    const fs::path folder = cacheDataDirectory();
    const fs::path away = folder.string() + ".away";
    // With the folder moved away, the path that the writer uses no longer exists and the write
    // fails.
    fs::rename(folder, away);
    CapturedLog log;
    const auto contents = snapshotPattern(3000, 8);
    CacheBlock* block = makeBlock(contents);
    // This wait must end before the folder is moved back, or a late write could still succeed.
    EXPECT_FALSE(cacheBlockWaitUntilWritten(block));
    fs::rename(away, folder);
    EXPECT_TRUE(log.contains("Cannot write snapshot"));
    EXPECT_TRUE(log.contains("is kept in memory"));

    // Both ways of dropping blocks are tried. With no file to restore from, the bytes in memory
    // are the only copy and must survive.
    cacheDataSetTotalCostLimit(0);
    cacheDataPurge();
    EXPECT_EQ(contentsOf(block), contents);
    cacheBlockFree(block);
}

TEST_F(CacheDataTest, CostLimitDropsOldBlocksOnlyOnceTheirFilesAreComplete)
{
    const size_t blockLength = 100 * 1024;
    // Room for three of the eight blocks: 300 KiB against 800 KiB. The total may exceed this while
    // files are still being written.
    cacheDataSetTotalCostLimit(3 * blockLength);
    std::vector<CacheBlock*> blocks;
    for (uint32_t i = 0; i < 8; ++i)
        blocks.push_back(makeBlock(snapshotPattern(blockLength, 100 + i)));
    for (CacheBlock* block : blocks)
        ASSERT_TRUE(cacheBlockWaitUntilWritten(block));
    cacheDataSetTotalCostLimit(3 * blockLength); // trims now that every file is complete
    EXPECT_LE(cacheDataTotalCost(), 3 * blockLength);
    // Reading restores dropped blocks in turn, and a separate seed for each shows up any mix-up
    // between files.
    for (uint32_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(contentsOf(blocks[i]), snapshotPattern(blockLength, 100 + i)) << i;
    for (CacheBlock* block : blocks)
        cacheBlockFree(block);
    EXPECT_EQ(cacheDataTotalCost(), 0u);
}

TEST_F(CacheDataTest, WritersEvictionAndPurgesRunTogetherWithoutLosingASnapshot)
{
    // No room at all: every block is dropped the moment its file is complete, while
    // other threads create, read and free blocks and purges run alongside.
    cacheDataSetTotalCostLimit(0);
    std::atomic<bool> creating{true};
    std::thread purger([&] {
        // Runs until the flag is cleared, which happens after the workers are joined, so purges
        // compete with them throughout.
        while (creating)
            cacheDataPurge();
    });
    std::atomic<int> mismatches{0};
    std::vector<std::thread> workers;
    for (uint32_t t = 0; t < 6; ++t) {
        workers.emplace_back([&, t] {
            std::vector<CacheBlock*> mine;
            for (uint32_t i = 0; i < 15; ++i) {
                // With 15 blocks a thread, seeds t * 100 + i never overlap between threads, so
                // another thread's data would count as a mismatch.
                const uint32_t seed = t * 100 + i;
                mine.push_back(makeBlock(snapshotPattern(32 * 1024 + i, seed)));
                // Every third round reads the thread's oldest block again, index 0 with length 32
                // * 1024, while newer ones may still be on their way to disk.
                if (i % 3 == 0 && contentsOf(mine.front()) != snapshotPattern(32 * 1024, t * 100))
                    ++mismatches;
            }
            for (uint32_t i = 0; i < mine.size(); ++i) {
                if (contentsOf(mine[i]) != snapshotPattern(32 * 1024 + i, t * 100 + i))
                    ++mismatches;
                cacheBlockFree(mine[i]);
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    creating = false;
    purger.join();
    // Checked after the joins, when no worker can change the count.
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_TRUE(filesInCache().empty());
}

} // namespace
