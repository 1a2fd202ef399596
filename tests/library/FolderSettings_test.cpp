// The folder appearance file: names read and written, the "user" value kept to one
// file name, and a save that never leaves a folder without its cover.

#include "library/appearance/FolderSettings.h"
#include "platform/files/FileCoordinator.h"
#include "support/LibraryFixture.h"

#include <gtest/gtest.h>

namespace lumigra::library {
namespace {

namespace fs = std::filesystem;

// Appearance settings are carried by a cover's file name as key-value pairs joined by hyphens, and
// these tests follow them in both directions. The first reads names into settings, the second
// turns settings back into names. The last goes to disk, where saving merges new settings into the
// folder's current name, writes that cover and then drops the old one.
class FolderSettingsTest : public testing::LibraryTest {};

// Anything missing or refused falls back to a default: "1" for model, color and pattern, "000000"
// for hex, and empty for user. So pattern-9 still reads as type "pattern" but with pattern "1",
// while a refused user value turns the type back to "color".
TEST_F(FolderSettingsTest, ReadsNamesByTheirRules) {
    struct Case {
        std::string name, type, model, color, pattern, hex, user;
    };
    // The rows also cover a key without a value (color-3-user gives color 3 and no user) and a
    // name wrapped in an extra leading dot and ".icloud". In color-2-pattern-4 the type is
    // "pattern", yet color 2 is still kept.
    for (const auto& c : std::vector<Case>{
             {".folder.png", "color", "1", "1", "1", "000000", ""},
             {".folder-pattern-9-model-1.png", "pattern", "1", "1", "1", "000000", ""},
             {".folder-hex-00ff7f.png", "hex", "1", "1", "1", "00ff7f", ""},
             {".folder-color-3-user.png", "color", "1", "3", "1", "000000", ""},
             {"..folder-color-3-model-1.png.icloud", "color", "1", "3", "1", "000000", ""},
             {".folder-color-2-pattern-4.png", "pattern", "1", "2", "4", "000000", ""},
             {".folder-user-Drawing%202%2Elmt.png", "user", "1", "1", "1", "000000", "Drawing 2.lmt"},
             // A "user" value must name a file in the folder, however it is spelt.
             {".folder-user-%2E%2E.png", "color", "1", "1", "1", "000000", ""},
             {".folder-user-%2E%2E%2F%2E%2E%2Fsecret.png", "color", "1", "1", "1", "000000", ""},
             {".folder-user-a%2Fb.png", "color", "1", "1", "1", "000000", ""},
             {".folder-user-%zz.png", "color", "1", "1", "1", "000000", ""}}) {
        SCOPED_TRACE(c.name);
        // The test never creates this folder or file, so the result has to come from the name
        // alone.
        const auto settings = FolderSettings::settingsWithContentsOfURL(documents / "Desk|F" / c.name);
        EXPECT_EQ(settings.backgroundType(), c.type);
        EXPECT_EQ(settings.model(), c.model);
        EXPECT_EQ(settings.color(), c.color);
        EXPECT_EQ(settings.pattern(), c.pattern);
        EXPECT_EQ(settings.hexColor(), c.hex);
        EXPECT_EQ(settings.userDrawing(), c.user);
    }
    const auto hex = FolderSettings::settingsWithContentsOfURL("/x/.folder-hex-00ff7f.png").backgroundColor();
    ASSERT_TRUE(hex);
    EXPECT_NEAR(hex->green(), 1.0, 1e-6);
    // 7f is 127. The tolerance is well below one step of 1/255 (about 0.004), so 126 or 128 would
    // fail.
    EXPECT_NEAR(hex->blue(), 127 / 255.0, 1e-3);
    // Not a colour: drawn as colour 1.
    EXPECT_EQ(FolderSettings::settingsWithContentsOfURL("/x/.folder-hex-zz.png").backgroundColor(),
              FolderSettings::settingsWithContentsOfURL("/x/.folder.png").backgroundColor());
}

TEST_F(FolderSettingsTest, WritesNamesThatReadBack) {
    EXPECT_EQ(FolderSettings::settingsWithUserDrawing("Drawing 2.lmt", "/f").url().filename(),
              ".folder-user-Drawing%202%2Elmt.png");
    EXPECT_EQ(FolderSettings::defaultSettings().url().filename(), ".folder-color-1-model-1.png");
    // Hyphen and dot are encoded as well, because a bare hyphen would split the value into another
    // pair. The é becomes its two UTF-8 bytes, C3 and A9.
    EXPECT_EQ(FolderSettings::percentEncoded("a-b.c/d é"), "a%2Db%2Ec%2Fd%20%C3%A9");
    FolderSettings settings = FolderSettings::settingsWithContentsOfURL("/f/.folder-color-2-foo-bar.png");
    // Both refused values contain a path separator. A refusal returns false and must leave the
    // settings as they were, which the unchanged name below confirms.
    EXPECT_FALSE(settings.setUserDrawing("../../x.lmz"));
    EXPECT_FALSE(settings.setUserDrawing("sub/x.lmz"));
    EXPECT_EQ(settings.resultingURL().filename(), ".folder-color-2-foo-bar.png");  // unknown pairs kept
    settings.setHexColor("112233");
    // Setting a hex colour removes the color-2 pair and appends its own pair at the end, after the
    // unknown one.
    EXPECT_EQ(settings.resultingURL().filename(), ".folder-foo-bar-hex-112233.png");
}

TEST_F(FolderSettingsTest, SavingWritesTheNewCoverBeforeRemovingTheOld) {
    const auto folder = makeFolder("Desk|Cover");
    LibraryFileOperations::createFolder(folder, nullptr);
    auto settings = FolderSettings::settingsOfFolder(folder);
    ASSERT_EQ(settings.url(), folder / ".folder-color-1-model-1.png");

    // The model comes from the old name and the hex pair from the argument, so color-1-model-1
    // becomes model-1-hex-00ff7f.
    settings.saveBackgroundSettings(FolderSettings::settingsWithHexColor("00ff7f"));
    EXPECT_EQ(names(folder), (std::vector<std::string>{".folder-model-1-hex-00ff7f.png"}));
    EXPECT_EQ(FolderSettings::settingsOfFolder(folder).hexColor(), "00ff7f");
    // Python's reader agrees it is a 1×1 PNG of that colour.
    const auto check = testing::runPython(R"(
import sys, zlib, struct
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
w, h = struct.unpack('>II', data[16:24])
chunks, at = b'', 8
while at < len(data):
    n, kind = struct.unpack('>I4s', data[at:at+8])
    if kind == b'IDAT': chunks += data[at+8:at+8+n]
    at += 12 + n
raw = zlib.decompress(chunks)
print(w, h, raw[1:4].hex())
)", testing::shellQuoted((folder / ".folder-model-1-hex-00ff7f.png").string()));
    // The first raw byte of a PNG row is its filter type, so the pixel's red, green and blue are
    // bytes 1 to 3.
    EXPECT_EQ(check.output, "1 1 00ff7f\n");

    // The same appearance again rewrites the same name.
    settings.saveBackgroundSettings(FolderSettings::settingsWithHexColor("00ff7f"));
    // Old and new cover share one name here, so removing the old one after the write would leave
    // the folder with none.
    EXPECT_EQ(names(folder), (std::vector<std::string>{".folder-model-1-hex-00ff7f.png"}));

    // A new cover that cannot be written (a folder is in the way of its name) keeps the old one.
    makeFile(folder / ".folder-model-1-pattern-3.png" / "blocker");
    settings.saveBackgroundSettings(FolderSettings::settingsWithPattern("3"));
    // The pattern-3 entry is the blocking folder, not a cover that was written.
    EXPECT_EQ(names(folder), (std::vector<std::string>{".folder-model-1-hex-00ff7f.png", ".folder-model-1-pattern-3.png"}));
    EXPECT_TRUE(fs::is_regular_file(folder / ".folder-model-1-hex-00ff7f.png"));
}

}  // namespace
}  // namespace lumigra::library
