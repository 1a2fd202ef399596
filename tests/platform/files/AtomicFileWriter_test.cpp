/*
 * Checks that replacing a file or a package folder on disk is all or nothing, and that a refused
 * write changes nothing and explains itself. Most tests write into a fresh temporary folder, then
 * compare both the contents read back and the listing of names, since a stray temporary file shows
 * up only in the listing. Packages are built in memory as FileWrapper trees and compared as whole
 * trees. The crash test runs the write in a forked child that kills itself at a chosen step; the
 * parent waits for it, sweeps the folder and only then looks at what is left.
 */
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/PosixFile.h"

#include "common/ExternalTool.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumigra::platform {
namespace {

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A file that can't be opened reads as empty rather than throwing, so a missing target shows up as
// a failed comparison. The empty braces make the end-of-stream iterator.
Bytes writtenContentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Hidden names are listed too, which is what exposes leftover temporary files. The directory is
// iterated in no particular order, so the names are sorted before tests compare them with a fixed
// list.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The marker is stored at the top and inside the nested QuickLook folder, so two markers make
// packages that differ at both levels. Layers depend only on their index: packages with 3 layers
// and with 1 share an identical Layer~0.png, and only the first has Layer~1.png and Layer~2.png.
std::shared_ptr<FileWrapper> packageWith(std::string_view marker, int layers) {
    auto root = FileWrapper::directory();
    root->addRegularFile(bytesOf(marker), "Properties.plist");
    for (int i = 0; i < layers; ++i) root->addRegularFile(Bytes(4096, static_cast<std::uint8_t>(i)), "Layer~" + std::to_string(i) + ".png");
    auto quickLook = FileWrapper::directory();
    quickLook->setPreferredFilename("QuickLook");
    quickLook->addRegularFile(bytesOf(marker), "Thumbnail.png");
    root->addFileWrapper(quickLook);
    return root;
}

TEST(AtomicFileWriter, ReplacesAFileAndKeepsItsPermissions) {
    testing::TemporaryFolder folder;
    const auto target = folder / "Drawing.lmz";
    ASSERT_TRUE(writeFileAtomically(target, bytesOf("first")));
    // A mode that a newly created file would hardly get by itself: with a umask of 022 it would be
    // 0644. Finding 0604 afterwards means the mode was carried over from the replaced file.
    ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
    ASSERT_TRUE(writeFileAtomically(target, bytesOf("second, longer")));
    EXPECT_EQ(writtenContentsOf(target), bytesOf("second, longer"));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0604u);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"Drawing.lmz"}) << "no temporary file stays behind";
}

TEST(AtomicFileWriter, RefusesBadTargetsAndLeavesNothing) {
    testing::TemporaryFolder folder;
    EXPECT_FALSE(writeFileAtomically(folder / "missing-folder" / "x", bytesOf("x")));
    std::filesystem::create_directory(folder / "package.lmt");
    const auto overFolder = writeFileAtomically(folder / "package.lmt", bytesOf("x"));
    ASSERT_FALSE(overFolder);
    EXPECT_EQ(overFolder.error()->domain(), kPOSIXErrorDomain);
    // This path ends in the parent folder, so it gives no name for a file to be written under.
    EXPECT_FALSE(writeFileAtomically(folder / "..", bytesOf("x")));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"package.lmt"});
}

// A failed write says why in words a user can act on, for each way a real disk refuses.
TEST(AtomicFileWriter, FailuresCarryAReasonForTheUser) {
    testing::TemporaryFolder folder;
    const auto reasonOf = [](const FileResult& result) {
        // An unexpected success becomes a text that matches no reason, so the comparison fails
        // legibly instead of reading an error that isn't there.
        return result ? std::string("(written)") : result.error()->localizedFailureReason();
    };
    // sysfs lets nobody, root included, create a file; mounted read-only it says so instead.
    const auto refused = writeFileAtomically("/sys/kernel/Drawing.lmz", bytesOf("x"));
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error()->code() == EACCES || refused.error()->code() == EROFS) << refused.error()->code();
    EXPECT_EQ(reasonOf(refused), fileFailureReason(static_cast<int>(refused.error()->code())));
    EXPECT_TRUE(reasonOf(refused).find("permission") != std::string::npos ||
                reasonOf(refused).find("read-only") != std::string::npos)
        << reasonOf(refused);

    // A file where the drawing's folder should be.
    std::ofstream(folder / "Drawings") << "not a folder";
    // Here the parent exists but is a regular file, which POSIX reports as ENOTDIR rather than
    // ENOENT; the user is still told that the folder is gone.
    EXPECT_EQ(reasonOf(writeFileAtomically(folder / "Drawings" / "Drawing.lmz", bytesOf("x"))),
              "The folder of the file no longer exists.");

    // A full disk: every write to /dev/full fails as one would.
    posix::FileDescriptor full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full.valid());
    // The descriptor is written to directly, because a write that goes through a temporary file
    // and a rename would not send its bytes to the device.
    const auto written = posix::writeAll(full.get(), bytesOf("paint"), "/dev/full");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error()->code(), ENOSPC);
    EXPECT_EQ(reasonOf(written), "There is no space left on the disk.");
}

// A file or package marked read-only keeps its contents: a rename over it would need only
// the folder's permission, so the mark is checked before anything is written.
TEST(AtomicFileWriter, NeverReplacesAReadOnlyFileOrPackage) {
    testing::TemporaryFolder folder;
    const auto file = folder / "Kept.lmz";
    ASSERT_TRUE(writeFileAtomically(file, bytesOf("kept")));
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const auto package = folder / "Kept.lmt";
    ASSERT_TRUE(writeFileWrapperAtomically(package, *packageWith("kept", 1)));
    // The folder itself loses its write permission, not the files in it. It gets 0755 back at the
    // end of the test, since without that permission an ordinary user can't remove its entries
    // during cleanup.
    ASSERT_EQ(::chmod(package.c_str(), 0555), 0);

    // All three writes run while this list is built, before the first result is checked. They
    // cover a plain file through both entry points, and a package.
    for (const auto& result : {writeFileAtomically(file, bytesOf("other")),
                               writeFileWrapperAtomically(file, *FileWrapper::regularFile(bytesOf("other"))),
                               writeFileWrapperAtomically(package, *packageWith("other", 2))}) {
        ASSERT_FALSE(result);
        EXPECT_TRUE(isReadOnlyFileError(result.error()));
        EXPECT_EQ(result.error()->localizedFailureReason(), "The file is read-only.");
    }
    EXPECT_EQ(writtenContentsOf(file), bytesOf("kept"));
    EXPECT_EQ(writtenContentsOf(package / "Properties.plist"), bytesOf("kept"));
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Kept.lmt", "Kept.lmz"})) << "nothing left beside them";
    // A plain permission refusal must stay distinguishable from the read-only mark, although both
    // keep a file from being written.
    EXPECT_FALSE(isReadOnlyFileError(posixFileError(EACCES, "open")));
    ::chmod(package.c_str(), 0755);
}

TEST(AtomicFileWriter, SwapsAPackageWithAndWithoutExchange) {
    // A rename can't replace a folder that has entries, so a package is either exchanged with the
    // old one or the old one is moved aside first. Both ways must give the same result: the old
    // package has three layers and the new one a single layer, so merging them would leave
    // Layer~1.png and Layer~2.png behind.
    for (const bool exchange : {true, false}) {
        testing::TemporaryFolder folder;
        const auto target = folder / "Drawing.lmt";
        ASSERT_TRUE(writeFileWrapperAtomically(target, *packageWith("old", 3)));
        const auto fresh = packageWith("new", 1);
        AtomicWriteOptions options;
        options.allowExchange = exchange;
        ASSERT_TRUE(writeFileWrapperAtomically(target, *fresh, options));
        const auto reread = FileWrapper::readFromPath(target);
        ASSERT_TRUE(reread);
        EXPECT_TRUE(reread->hasSameContents(*fresh)) << "layers of the old package do not linger";
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"Drawing.lmt"});
    }
}

// Kills a forked child with SIGKILL at one step of a write and checks that the target
// then holds the complete old or new contents, once the leftovers are swept.
struct CrashCase {
    const char* name;
    bool package;
    // Matters only for a package written over an existing one; the test expects a plain file to go
    // through the same steps either way.
    bool allowExchange;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const CrashCase& crash, std::ostream* out) { *out << crash.name; }

class AtomicWriteCrash : public ::testing::TestWithParam<CrashCase> {};

TEST_P(AtomicWriteCrash, LeavesTheOldOrTheNewContentsAtEveryStep) {
    const CrashCase crash = GetParam();
    const auto oldPackage = packageWith("old", 3);
    const auto newPackage = packageWith("new", 2);
    // Old and new differ in both length and letter, so a truncated or mixed file equals neither.
    const Bytes oldBytes(100'000, 'o');
    const Bytes newBytes(150'000, 'n');

    // Relies on the steps being numbered without gaps in the order they happen, with Finished
    // last; the comparison with Replaced below needs the same order.
    for (int step = 0; step <= static_cast<int>(AtomicWriteStep::Finished); ++step) {
        const auto stopAt = static_cast<AtomicWriteStep>(step);
        for (const bool hadOldContents : {true, false}) {
            SCOPED_TRACE("step " + std::to_string(step) + (hadOldContents ? " over an old file" : " of a new file"));
            testing::TemporaryFolder folder;
            const auto target = folder / (crash.package ? "Drawing.lmt" : "Drawing.lmz");
            if (hadOldContents) {
                ASSERT_TRUE(crash.package ? writeFileWrapperAtomically(target, *oldPackage) : writeFileAtomically(target, oldBytes));
            }

            bool reached = false;
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            // The child must leave through _exit: returning would run the rest of the tests a
            // second time and destroy its copy of the temporary folder object, deleting the folder
            // the parent is about to inspect.
            if (child == 0) {
                AtomicWriteOptions options{.allowExchange = crash.allowExchange,
                                           .stepObserver = [stopAt](AtomicWriteStep s) {
                                               // SIGKILL can't be caught, so no destructor or
                                               // cleanup code runs and the disk stays as it was at
                                               // that step.
                                               if (s == stopAt) ::raise(SIGKILL);
                                           }};
                const bool ok = crash.package ? bool(writeFileWrapperAtomically(target, *newPackage, options))
                                              : bool(writeFileAtomically(target, newBytes, options));
                ::_exit(ok ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            reached = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            // Only this combination passes through OldMovedAside. In the PackageExchange case, for
            // example, that step is not reported, the child exits with 0 and the new contents are
            // expected.
            const bool movesAside = crash.package && !crash.allowExchange && hadOldContents;
            EXPECT_TRUE(reached || (stopAt == AtomicWriteStep::OldMovedAside && !movesAside))
                << "every step of this kind of write is reached";
            if (!reached) {
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write itself failed";
            }

            // Must come before the checks: a kill between moving the old package aside and putting
            // the new one in place leaves nothing under the target's name, and the sweep has to
            // bring the old package back.
            ASSERT_TRUE(sweepAtomicWriteLeftovers(folder.path()));
            // Replaced is the turning point: a kill at that step or later must show the new
            // contents, an earlier one the old. A child that was not killed has finished its
            // write, so it counts as new.
            const bool expectNew = !reached || stopAt >= AtomicWriteStep::Replaced;
            // A new file stopped before Replaced has no earlier contents to return to, so the
            // folder must be empty and there is no target to read.
            if (!expectNew && !hadOldContents) {
                EXPECT_TRUE(namesIn(folder.path()).empty());
                continue;
            }
            EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{target.filename().string()});
            if (crash.package) {
                const auto reread = FileWrapper::readFromPath(target);
                ASSERT_TRUE(reread);
                EXPECT_TRUE(reread->hasSameContents(expectNew ? *newPackage : *oldPackage));
            } else {
                EXPECT_EQ(writtenContentsOf(target), expectNew ? newBytes : oldBytes);
            }
        }
    }
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Writes, AtomicWriteCrash,
                         ::testing::Values(CrashCase{"File", false, true}, CrashCase{"PackageExchange", true, true},
                                           CrashCase{"PackageMoveAside", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A leading dot alone must not be enough to get a file deleted. The two names that go have
// ".lumigra-new-" after a target's name; one is a file and the other a folder, so both kinds of
// leftover are covered.
TEST(AtomicFileWriter, SweepLeavesOrdinaryHiddenFilesAlone) {
    testing::TemporaryFolder folder;
    std::ofstream(folder / ".hidden") << "mine";
    std::ofstream(folder / ".Drawing.lmz.lumigra-new-abc123") << "partial";
    std::filesystem::create_directory(folder / ".Drawing.lmt.lumigra-new-xyz");
    ASSERT_TRUE(sweepAtomicWriteLeftovers(folder.path()));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{".hidden"});
}

}  // namespace
}  // namespace lumigra::platform
