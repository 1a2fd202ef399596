/*
 * Builds trees of files, folders and links in memory, writes them to disk and reads them back to
 * compare. Names are checked as children are added, because each name becomes part of a path when
 * the tree is written. Failures come back as results or through an error pointer, and the tests
 * look at their codes.
 */
#include "platform/files/FileWrapper.h"

#include "common/ExternalTool.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace lumigra::platform {
namespace {

Bytes wrapperBytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A package with a text file, a binary file containing a zero byte and a nested folder. It uses
// EXPECT because the ASSERT macros return without a value and so do not compile in a function that
// returns one.
std::shared_ptr<FileWrapper> samplePackage() {
    auto root = FileWrapper::directory();
    EXPECT_TRUE(root->addRegularFile(wrapperBytesOf("<plist/>"), "Properties.plist"));
    EXPECT_TRUE(root->addRegularFile(Bytes{0x89, 'P', 'N', 'G', 0, 1}, "Layer~0.png"));
    auto quickLook = FileWrapper::directory();
    // The name is set before the folder is added, since addFileWrapper takes no name of its own
    // and the child has to bring one.
    EXPECT_TRUE(quickLook->setPreferredFilename("QuickLook"));
    EXPECT_TRUE(quickLook->addRegularFile(wrapperBytesOf("jpeg"), "Preview.jpg"));
    EXPECT_TRUE(root->addFileWrapper(quickLook));
    return root;
}

TEST(FileWrapper, RefusesNamesThatLeaveTheirFolder) {
    auto root = FileWrapper::directory();
    // The last name is built with its length, 3. Without it the string would end at the zero byte
    // and become "a", which is a valid name.
    for (const std::string& bad : std::vector<std::string>{"", ".", "..", "/etc/passwd", "a/b", "../x", std::string("a\0b", 3)}) {
        EXPECT_FALSE(root->addRegularFile(wrapperBytesOf("x"), bad)) << bad;
        // The same names are tried on the setter too, so that a child cannot pick up a bad name
        // first and be added afterwards.
        auto child = FileWrapper::regularFile({});
        const auto refused = child->setPreferredFilename(bad);
        ASSERT_FALSE(refused) << bad;
        EXPECT_EQ(refused.error()->code(), kFileWriteInvalidFileNameCode);
    }
    EXPECT_TRUE(root->fileWrappers().empty());
    // Only the exact names "." and ".." are special: a leading dot, three dots, spaces and letters
    // outside ASCII are all accepted.
    for (const char* good : {"Layer~1.png", ".hidden", "...", "a b", "Ünïcode"}) EXPECT_TRUE(root->addRegularFile({}, good)) << good;
    EXPECT_FALSE(FileWrapper::regularFile({})->addRegularFile({}, "child")) << "a file holds no children";
}

TEST(FileWrapper, AddingUnderATakenNameReplacesTheChild) {
    auto root = FileWrapper::directory();
    ASSERT_TRUE(root->addRegularFile(wrapperBytesOf("old"), "a.txt"));
    ASSERT_TRUE(root->addRegularFile(wrapperBytesOf("new"), "a.txt"));
    ASSERT_EQ(root->fileWrappers().size(), 1u);
    EXPECT_EQ(root->childNamed("a.txt")->regularFileContents(), wrapperBytesOf("new"));
    root->removeFileWrapper("a.txt");
    EXPECT_EQ(root->childNamed("a.txt"), nullptr);
}

TEST(FileWrapper, TreeRoundTripsThroughDisk) {
    testing::TemporaryFolder folder;
    const auto package = samplePackage();
    auto dated = FileWrapper::regularFile(wrapperBytesOf("dated"));
    ASSERT_TRUE(dated->setPreferredFilename("dated.txt"));
    // A whole number of seconds, so the date can be compared exactly after the trip through the
    // file system.
    const auto date = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    FileAttributes attributes;
    attributes.modificationDate = date;
    attributes.posixPermissions = 0640;
    dated->setFileAttributes(attributes);
    ASSERT_TRUE(package->addFileWrapper(dated));
    ASSERT_TRUE(package->addFileWrapper([] {
        // The destination is relative and names a sibling in the same package. It is stored as
        // text, and the checks below expect that text back, not the picture's contents.
        auto link = FileWrapper::symbolicLink("Layer~0.png");
        link->setPreferredFilename("link");
        return link;
    }()));

    const auto path = folder / "Drawing.lmt";
    ASSERT_TRUE(package->writeToPath(path));
    EXPECT_FALSE(package->writeToPath(path)) << "an existing path is never overwritten";

    ErrorPtr error;
    const auto reread = FileWrapper::readFromPath(path, &error);
    ASSERT_TRUE(reread) << (error ? error->localizedDescription() : "");
    EXPECT_TRUE(reread->hasSameContents(*package));
    // The root was given no name here; reading names it after the last part of the path.
    EXPECT_EQ(reread->preferredFilename(), "Drawing.lmt");
    const auto rereadDated = reread->childNamed("dated.txt");
    EXPECT_EQ(rereadDated->fileAttributes().modificationDate, date);
    // Only the owner's bits are compared: 0640 & 0700 is 0600. What becomes of the group's read
    // bit is left open.
    EXPECT_EQ(rereadDated->fileAttributes().posixPermissions.value() & 0700, 0600u);
    EXPECT_TRUE(reread->childNamed("link")->isSymbolicLink()) << "links are kept, not followed";
    EXPECT_EQ(reread->childNamed("link")->symbolicLinkDestination(), "Layer~0.png");
    EXPECT_TRUE(reread->childNamed("QuickLook")->isDirectory());
}

TEST(FileWrapper, ReadingAMissingPathReportsTheSystemError) {
    testing::TemporaryFolder folder;
    ErrorPtr error;
    EXPECT_EQ(FileWrapper::readFromPath(folder / "missing", &error), nullptr);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kPOSIXErrorDomain);
    EXPECT_EQ(error->code(), ENOENT);
}

}  // namespace
}  // namespace lumigra::platform
