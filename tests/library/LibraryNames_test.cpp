// Names of the library on disk: owner and title, clean-up, placeholders, free numbered
// names, order of names; and the layout read from a real folder.

#include "library/disk/LibraryURL.h"
#include "support/LibraryFixture.h"

#include <gtest/gtest.h>

namespace lumigra::library {
namespace {

using testing::LibraryTest;

// Pins down the text rules that turn folder and file names into owners, titles, sync placeholders,
// sort order and free numbered names, then checks the same rules against folders really made on
// disk. The plain tests pass strings straight to the name functions and need no files. The fixture
// tests first build folders under the documents directory, then ask the layout what it finds, so
// what each one expects depends on what it created before the question.
TEST(LibraryNames, SplitsOwnerAndTitleAtTheFirstBar) {
    struct Case {
        std::string name, owner, title;
    };
    // Only the first bar splits, so "A|B|C" gives owner "A" and title "B|C". An empty owner can
    // mean no bar at all or a bar in front, as in "|Untitled".
    for (const auto& c : std::vector<Case>{{"Lumigra", "", "Lumigra"}, {"A|B|C", "A", "B|C"}, {"u1|Travel", "u1", "Travel"},
                                           {"|Untitled", "", "Untitled"}}) {
        SCOPED_TRACE(c.name);
        const auto split = splitFolderName(c.name);
        EXPECT_EQ(split.owner, c.owner);
        EXPECT_EQ(split.title, c.title);
        EXPECT_EQ(folderOwner(c.name), c.owner);
        EXPECT_EQ(folderTitle(c.name), c.title);
    }
}

TEST(LibraryNames, CleansTitlesAndDeviceNames) {
    // The é, the & and the ! are dropped and the ends trimmed, but inner spaces are not merged:
    // both spaces around the & stay, hence two in "Caf  Co".
    EXPECT_EQ(folderNameByStandardizingName("  Café & Co!  "), "Caf  Co");
    // When no character survives the clean-up, a fallback title is used, so a folder title is not
    // left empty.
    EXPECT_EQ(folderNameByStandardizingName("|./#"), "Lumigra");
    EXPECT_EQ(folderNameByStandardizingName("Trip_2024 a"), "Trip_2024 a");
    // Apostrophe and spaces stay while the colon and slash vanish without a substitute, which
    // joins "2/3" into "23".
    EXPECT_EQ(stringByEscapingURLCharacters("Kid's iPad: 2/3"), "Kid's iPad 23");
    EXPECT_EQ(stringByEscapingURLCharacters(".#%;:?,/|[]{}@$^*"), "Unknown");
    EXPECT_FALSE(deviceName().empty());
    // A bar in the device name would move the split between owner and title, because the first bar
    // in a folder name ends the owner.
    EXPECT_EQ(deviceName().find_first_of("|/:."), std::string::npos);
}

TEST(LibraryNames, PlaceholdersStandForTheirFiles) {
    EXPECT_TRUE(isFileUbiquitous(".Drawing.lmt.icloud"));
    EXPECT_FALSE(isFileUbiquitous("Drawing.lmt"));
    EXPECT_EQ(ubiquitousFile("Drawing.lmt"), ".Drawing.lmt.icloud");
    // Converting a name already in the wanted form changes nothing, so callers need not check
    // first; the same holds for syncFile below.
    EXPECT_EQ(ubiquitousFile(".Drawing.lmt.icloud"), ".Drawing.lmt.icloud");
    EXPECT_EQ(syncFile(".Drawing.lmt.icloud"), "Drawing.lmt");
    EXPECT_EQ(syncFile("Drawing.lmt"), "Drawing.lmt");
    EXPECT_EQ(syncPathExtension("/f/.Drawing.lmt.icloud"), "lmt");

    const Path file = "/lib/Desk|A/Drawing.lmt", placeholder = "/lib/Desk|A/.Drawing.lmt.icloud";
    EXPECT_TRUE(isEqualToUbiquitousURL(file, placeholder));
    EXPECT_TRUE(isEqualToUbiquitousURL(placeholder, file));
    EXPECT_FALSE(isEqualToUbiquitousURL(file, "/lib/Desk|B/Drawing.lmt"));
    // Stored under the placeholder and read back under the file's own path: both forms share one
    // entry, so a size outlasts the change from one to the other. A path with no entry gives a
    // default Size.
    setThumbnailSize(placeholder, {30, 40});
    EXPECT_EQ(thumbnailSize(file), (platform::Size{30, 40}));
    EXPECT_EQ(thumbnailSize("/never/set.lmt"), (platform::Size{}));
}

TEST(LibraryNames, ComparesPathsComponentByComponent) {
    struct Case {
        std::string path, standardized;
    };
    // The leading "/private" goes only as a whole component, which is why "/privateer/x" is
    // untouched. Doubled slashes, "." and a trailing slash go too. "/private" alone becomes empty,
    // while the root stays "/".
    for (const auto& c : std::vector<Case>{{"/private/tmp/a//b/./c", "/tmp/a/b/c"},
                                           {"/private/var/mobile/x/", "/var/mobile/x"},
                                           {"/privateer/x", "/privateer/x"},
                                           {"/private", ""},
                                           {"/", "/"}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(standardizedPath(c.path), c.standardized);
    }
    // The second argument is the folder to start from: "/A/B" is shared, so one step up from "D"
    // and then down into "C" reaches the file.
    EXPECT_EQ(relativePathToURL("/A/B/C/f.png", "/A/B/D"), "../C/f.png");
    EXPECT_EQ(relativePathToURL("/A/B/Properties.plist", "/A/B"), "Properties.plist");
    // "/A/B" does not hold "/A/BC": one level up first.
    EXPECT_EQ(relativePathToURL("/A/BC/f", "/A/B"), "../BC/f");
}

TEST(LibraryNames, SortsNamesByTheirNumbers) {
    // Digit runs compare as numbers: as plain text "10" would come before "2".
    EXPECT_LT(compareFileNames("Drawing 2.lmt", "Drawing 10.lmt"), 0);
    EXPECT_GT(compareFileNames("Drawing 10.lmt", "Drawing 9.lmt"), 0);
    // Zero means the same file name, not the same string, since a placeholder compares as the file
    // it stands for.
    EXPECT_EQ(compareFileNames(".Drawing 3.lmt.icloud", "Drawing 3.lmt"), 0);
    EXPECT_LT(compareFileNames("Drawing 99999.lmt", "Drawing 100000.lmt"), 0);
}

class LibraryLayoutTest : public LibraryTest {};

TEST_F(LibraryLayoutTest, FindsTheNextFreeNumberedName) {
    const auto folder = makeFolder("Desk|Names");
    makeFile(folder / "Drawing.lmt");
    makeFile(folder / "Drawing 2.lmt");
    makeFile(folder / ".Drawing 3.lmt.icloud");
    struct Case {
        std::string name;
        // Names to treat as taken although no such file is in the folder.
        std::set<std::string> excluded;
        std::string expected;
    };
    // "Drawing.lmt" is taken, 2 is taken and 3 is held by a placeholder, so 4 is next. A free name
    // comes back unchanged, and an unnumbered one continues at 2. The twenty-digit case is the
    // largest unsigned 64-bit value, so adding one in that type would wrap to 0 instead of
    // carrying on. The last case shows that upper and lower case count as different names.
    for (const auto& c : std::vector<Case>{{"Drawing.lmt", {}, "Drawing 4.lmt"},
                                           {"Sketch 9.lmt", {}, "Sketch 9.lmt"},
                                           {"Sketch 9.lmt", {"Sketch 9.lmt"}, "Sketch 10.lmt"},
                                           {"Sketch 99999.lmt", {"Sketch 99999.lmt"}, "Sketch 100000.lmt"},
                                           {"Sketch 18446744073709551615.lmt", {"Sketch 18446744073709551615.lmt"},
                                            "Sketch 18446744073709551616.lmt"},
                                           {"Notes", {"Notes"}, "Notes 2"},
                                           // Digits that are part of the name stay as they are.
                                           {"big-4096.png", {"big-4096.png"}, "big-4096 2.png"},
                                           {"big-4096 2.png", {"big-4096 2.png"}, "big-4096 3.png"},
                                           {"IMG_0042.jpeg", {"IMG_0042.jpeg"}, "IMG_0042 2.jpeg"},
                                           {"2024.png", {"2024.png"}, "2024 2.png"},
                                           {"Lumigra 4.png", {"Lumigra 4.png"}, "Lumigra 5.png"},
                                           {"drawing.lmt", {}, "drawing.lmt"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileNameByIncrementingVersion(c.name, folder, c.excluded), c.expected);
    }
}

TEST_F(LibraryLayoutTest, ListsOnlyUserFoldersInLibraryOrder) {
    const auto mine = makeFolder("Desk|Mine");
    const auto theirs = makeFolder("Laptop|Theirs");
    makeFolder("Desk|Trash");
    makeFolder("Laptop|Trash");
    makeFolder("Desk|Activities");
    makeFolder(".hiddenthing");
    makeFolder("Old.lmt");  // a drawing package, never a folder
    makeFile(documents / "loose.lmz");
    const auto import = makeFolder("Desk|Import");
    std::filesystem::create_directories(LibraryLayout::logsURL());

    const auto folders = LibraryLayout::userFolders(documents);
    // Import, Mine and Theirs remain: the trash folders of both owners, the activities folder, the
    // dotted folder, the drawing package and the loose file are all left out.
    ASSERT_EQ(folders.size(), 3u);
    // This machine's first (the newest first among them). The import folder is one of
    // them: its pictures become drawings in it.
    EXPECT_EQ(folders[0], import);
    EXPECT_EQ(folders[1], mine);
    EXPECT_EQ(folders[2], theirs);
    EXPECT_EQ(LibraryLayout::ownerFolders(documents).size(), 2u);
    EXPECT_EQ(LibraryLayout::userFoldersExcluding(mine).size(), 2u);
    EXPECT_TRUE(LibraryLayout::isLibraryFolder(import));

    EXPECT_EQ(LibraryLayout::trashURL(), documents / "Desk|Trash");
    EXPECT_EQ(LibraryLayout::nextFolderURL(), documents / "Desk|Lumigra");
    makeFolder("Desk|Lumigra");
    // The offered name depends on what is on disk at the time of the call, so with "Desk|Lumigra"
    // now present the answer moves on to 2.
    EXPECT_EQ(LibraryLayout::nextFolderURL(), documents / "Desk|Lumigra 2");
    EXPECT_EQ(LibraryLayout::nextAvailableURL(mine), documents / "Desk|Mine 2");
}

TEST_F(LibraryLayoutTest, MarkersAndAppearanceFiles) {
    const auto folder = makeFolder("Desk|Marked");
    EXPECT_TRUE(LibraryLayout::isEmptyFolder(folder));
    // No appearance file exists yet, and the answer is the default path rather than nothing. Only
    // a missing folder gives nullopt, as the last check shows.
    EXPECT_EQ(LibraryLayout::settingsURLOfFolder(folder), folder / ".folder.png");
    LibraryLayout::setFolderHidden(folder, true);
    EXPECT_TRUE(LibraryLayout::isHiddenFolder(folder));
    EXPECT_FALSE(LibraryLayout::isEmptyFolder(folder));  // the marker counts as an entry
    LibraryLayout::setFolderHidden(folder, false);
    EXPECT_FALSE(LibraryLayout::isHiddenFolder(folder));
    // The name has two leading dots: one belongs to the appearance file, the other to the
    // placeholder form. The placeholder's own path is returned, not the path of the file it stands
    // for.
    makeFile(folder / "..folder-color-3.png.icloud");
    EXPECT_EQ(LibraryLayout::settingsURLOfFolder(folder), folder / "..folder-color-3.png.icloud");
    EXPECT_TRUE(LibraryLayout::isFolderSettingsURL(folder / ".folder-hex-00ff7f.png"));
    EXPECT_FALSE(LibraryLayout::isFolderSettingsURL(folder / "folder.png"));
    EXPECT_EQ(LibraryLayout::settingsURLOfFolder(documents / "Desk|Missing"), std::nullopt);
}

TEST_F(LibraryLayoutTest, SyncWithoutAFolderStaysLocal) {
    SyncedFolder::setSyncEnabled(true);
    // Turning sync on is not enough to redirect the library: documents stay in the local directory
    // and the cloud counts as unavailable.
    EXPECT_EQ(LibraryLayout::documentsDirectory(), LibraryLayout::localDocumentsDirectory());
    EXPECT_FALSE(LibraryLayout::isCloudAvailable());
}

}  // namespace
}  // namespace lumigra::library
