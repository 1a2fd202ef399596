// The keychain: items kept in a file only the user can read, removed one by one or all,
// and a damaged file set aside and replaced by the next write rather than a dead end.

#include "app/services/Keychain.h"

#include "common/ExternalTool.h"
#include "common/HostileFiles.h"
#include "platform/foundation/SetAsideFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace lumigra {
namespace {

TEST(KeychainTest, KeepsItemsInAFileOnlyTheUserCanRead) {
    testing::TemporaryFolder folder;
    const auto directory = (folder.path() / "private").string();
    {
        Keychain keychain("gallery", directory);
        EXPECT_FALSE(keychain.stringForKey("token"));
        ASSERT_TRUE(keychain.setString("token", "token-1"));
        ASSERT_TRUE(keychain.setString("other", "token-2"));
        ASSERT_TRUE(keychain.setInteger("count", 3));
    }
    Keychain keychain("gallery", directory);
    EXPECT_EQ(keychain.stringForKey("token"), "token-1");
    EXPECT_EQ(keychain.integerForKey("count"), 3);
    EXPECT_FALSE(keychain.integerForKey("token"));  // a text is no number
    struct stat info {};
    ASSERT_EQ(::stat(keychain.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(directory.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ASSERT_TRUE(keychain.removeObject("token"));
    EXPECT_FALSE(Keychain("gallery", directory).stringForKey("token"));
    EXPECT_EQ(Keychain("gallery", directory).stringForKey("other"), "token-2");

    std::ofstream(keychain.path()) << "<plist><dict><key>damaged";
    Keychain reread("gallery", directory);
    EXPECT_FALSE(reread.stringForKey("other"));
    EXPECT_TRUE(std::filesystem::exists(keychain.path() + ".damaged")) << "set aside, not lost";
    EXPECT_TRUE(reread.setString("token", "token-3")) << "a damaged file is replaced, not a dead end";
    EXPECT_EQ(Keychain("gallery", directory).stringForKey("token"), "token-3");

    // Nesting that would overflow the stack when freed: set aside, and the user told.
    platform::SetAsideFiles::takeNotes();
    std::ofstream(keychain.path()) << testing::deepListBehindDoctype();
    EXPECT_FALSE(Keychain("gallery", directory).stringForKey("token"));
    EXPECT_EQ(platform::SetAsideFiles::takeNotes().size(), 1u);

    // A service name never reaches outside the folder.
    EXPECT_EQ(std::filesystem::path(Keychain("../../etc/x", directory).path()).parent_path(), directory);
}

}  // namespace
}  // namespace lumigra
