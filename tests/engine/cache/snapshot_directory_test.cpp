/*
 * Checks that a snapshot folder is private, carries its process id in its name and vanishes with
 * its object, and that a sweep deletes only what ended processes left. The sweep test plants one
 * folder for each case in a scratch root and looks at which survive.
 */
#include "CacheTestSupport.h"

#include "engine/cache/SnapshotDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace lumigra::testing;
namespace fs = std::filesystem;

// Gives the id of a process that is certainly gone. _exit skips the exit handlers copied from the
// parent, and waitpid reaps the child, which would otherwise linger as a zombie.
pid_t endedProcess()
{
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST(SnapshotDirectory, IsAPrivateFolderInsideTheRootRemovedWithIt)
{
    ScratchFolder root("snapshot-root");
    // Kept outside the block so the path can be checked after the directory object is destroyed.
    fs::path made;
    {
        auto directory = SnapshotDirectory::create(root.path());
        ASSERT_NE(directory, nullptr);
        made = directory->path();
        EXPECT_EQ(made.parent_path(), root.path());
        // rfind with position 0 matches only at the start, so this is a prefix test.
        EXPECT_EQ(made.filename().string().rfind("lumigra-snapshots." + std::to_string(getpid()) + ".", 0), 0u);
        struct stat info {};
        ASSERT_EQ(stat(made.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // Leaves a file inside, so the removal has to cope with a folder that is not empty.
        writeFile(directory->fileFor("A"), {1, 2, 3});
    }
    EXPECT_FALSE(fs::exists(made));
}

TEST(SnapshotDirectory, SweepsOnlyFoldersOfEndedProcesses)
{
    ScratchFolder root("snapshot-sweep");
    const fs::path stale = root.path() / ("lumigra-snapshots." + std::to_string(endedProcess()) + ".abc123");
    // The parent process is still running and is not this one.
    const fs::path live = root.path() / ("lumigra-snapshots." + std::to_string(getppid()) + ".abc123");
    const fs::path foreign = root.path() / "lumigra-snapshots.notapid.abc123";
    const fs::path precious = root.path() / "precious";
    // The name carries an ended process id, so only its being a link can spare it.
    const fs::path link = root.path() / ("lumigra-snapshots." + std::to_string(endedProcess()) + ".link");
    for (const auto& folder : {stale, live, foreign, precious})
        fs::create_directories(folder);
    writeFile(stale / "ABC", {1});
    writeFile(precious / "keep", {1});
    fs::create_directory_symlink(precious, link);

    EXPECT_EQ(SnapshotDirectory::sweepStale(root.path()), 1u);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_TRUE(fs::exists(precious / "keep")) << "a planted link is not followed";

    auto directory = SnapshotDirectory::create(root.path());
    ASSERT_NE(directory, nullptr);
    EXPECT_NE(directory->path(), live);
}

} // namespace
