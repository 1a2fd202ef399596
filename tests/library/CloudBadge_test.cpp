// The cloud images of the library and of its folders, as a table over syncing on and
// off, and folders of this machine shared or kept to it, and of another machine.

#include "library/disk/LibraryLayout.h"
#include "library/sync/CloudBadge.h"
#include "library/sync/SyncedFolder.h"
#include "support/LibraryFixture.h"

#include <gtest/gtest.h>

namespace lumigra::library {
namespace {

class CloudBadgeTest : public testing::LibraryTest {};

TEST_F(CloudBadgeTest, TheLibraryAndEachFolderShowHowTheyStandWithSyncing) {
    const auto shared = makeFolder("Desk|Shared");
    const auto kept = makeFolder("Desk|Kept");
    LibraryLayout::setFolderHidden(kept, true);
    const auto theirs = makeFolder("Laptop|Theirs");
    const auto theirsKept = makeFolder("Laptop|Kept");
    LibraryLayout::setFolderHidden(theirsKept, true);
    struct Case {
        Path folder;
        const char* on;
    };
    const Case cases[] = {
        {shared, "lm20.cloud.sync.on"},
        {kept, "lm20.cloud.sync"},
        {theirs, "lm20.cloud.sync"},
        {theirsKept, "lm20.cloud.sync"},
    };
    for (bool sync : {false, true}) {
        SyncedFolder::setSyncEnabled(sync);
        EXPECT_EQ(CloudBadge::librarySettingsImageName(), sync ? "lm20.cloud.sync.on" : "lm20.cloud.sync.upload");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.folder.filename().string() + (sync ? " syncing" : " not syncing"));
            const auto image = CloudBadge::folderSettingsImageName(c.folder);
            if (sync) EXPECT_EQ(image, std::optional<std::string>(c.on));
            else EXPECT_FALSE(image) << "no image while syncing is off";
        }
    }
    SyncedFolder::setSyncEnabled(false);
}

}  // namespace
}  // namespace lumigra::library
