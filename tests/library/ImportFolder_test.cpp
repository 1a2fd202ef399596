// The import folder on a real temporary library: a picture copied in by another program
// becomes one drawing beside it, in the import folder (one of the library's folders), the
// picture itself is kept out of the watch, and a damaged file is reported once and left
// where it is.

#include "common/BlankPNG.h"
#include "library/importing/ImportManager.h"
#include "support/LibraryFixture.h"
#include "../documents/support/DocumentTestSupport.h"

#include <gtest/gtest.h>

namespace lumigra::library {
namespace {

namespace fs = std::filesystem;

class ImportFolderTest : public testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        Document::setLastPaperSettings(PaperSettings::settingsWith("64x48x132", "#ffeedd", "<<none>>"));
        sketches = makeFolder("Desk|Sketches");
        // Made by the user, as any folder of the library (its title is "Import").
        if (makesImportFolder) fs::create_directories(LibraryLayout::importURL());
        manager = std::make_unique<ImportManager>();
        manager->didImport = [this](const Path& picture, const Path& drawing) { imported.push_back({picture, drawing}); };
        manager->didFail = [this](const Path& file, const platform::ErrorPtr& error) { failed.push_back({file, error}); };
        manager->resume();
        inbox = manager->importFolder();
    }
    void TearDown() override {
        manager.reset();
        for (auto& document : Document::documents()) testing::closeSync(document);
        LibraryTest::TearDown();
    }
    // Written the way a file manager copies: under a hidden name, then renamed in.
    void drop(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        testing::writeBytes(inbox / ("." + name + ".part"), bytes);
        fs::rename(inbox / ("." + name + ".part"), inbox / name);
    }
    // The drawings in the import folder (the pictures kept aside are in a folder there).
    std::vector<std::string> drawings() {
        auto all = names(inbox);
        std::erase(all, "Imported");
        return all;
    }
    // Gives the watch time to deliver anything late, then lets it run.
    void settle() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        testing::pumpMainLoopUntil([&] { return std::chrono::steady_clock::now() > until && !manager->isImporting(); });
    }

    bool makesImportFolder = true;
    Path sketches, inbox;
    std::unique_ptr<ImportManager> manager;
    std::vector<std::pair<Path, Path>> imported;
    std::vector<std::pair<Path, platform::ErrorPtr>> failed;
};

TEST_F(ImportFolderTest, APictureDroppedInBecomesOneDrawingAndIsKeptAside) {
    ASSERT_TRUE(manager->isWatching());
    EXPECT_EQ(inbox, LibraryLayout::importURL());
    // It is one of the library's folders, listed beside the others.
    EXPECT_EQ(LibraryLayout::userFolders(documents), (std::vector<Path>{inbox, sketches}));
    const auto png = testing::blankPNG(40, 30);
    drop("Sunset.png", png);
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return imported.size() == 1; }));
    settle();

    ASSERT_EQ(imported.size(), 1u) << "imported again";
    EXPECT_TRUE(failed.empty());
    // The drawing lies where the picture was put, and no other folder changed.
    EXPECT_EQ(imported[0].second, inbox / "Sunset.lmz");
    EXPECT_EQ(Document::lastOpenedDocumentURL(), imported[0].second);
    EXPECT_EQ(drawings(), (std::vector<std::string>{"Sunset.lmz"}));
    EXPECT_TRUE(names(sketches).empty());
    // The picture is kept as it was, out of the watched folder's top.
    EXPECT_EQ(imported[0].first, manager->keptFolder() / "Sunset.png");
    EXPECT_EQ(testing::readBytes(imported[0].first), png);

    // The drawing is a zip that Python's own reader takes, and it opens with the picture's size.
    auto listed = testing::runPython("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nprint(z.testzip())",
                                     testing::shellQuoted(imported[0].second.string()));
    EXPECT_EQ(listed.output, "None\n");
    auto opened = testing::openSync(imported[0].second);
    ASSERT_TRUE(opened.document) << (opened.error ? opened.error->localizedDescription() : "");
    int width = 0, height = 0, dpi = 0;
    opened.document->paperSettings().getWidthHeightDPI(&width, &height, &dpi);
    EXPECT_EQ(std::pair(width, height), std::pair(40, 30));
}

TEST_F(ImportFolderTest, PicturesAndPSDFilesArriveOneAfterAnotherUnderFreeNames) {
    // A PSD written by ImageMagick, not by us.
    const auto psd = folder.path() / "made.psd";
    const auto made = testing::runCommand("convert -size 9x9 xc:red -depth 8 " + testing::shellQuoted(psd.string()));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    drop("Cat.png", testing::blankPNG(8, 8));
    drop("Dog.psd", testing::readBytes(psd));
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return imported.size() == 2; }));
    drop("Cat.png", testing::blankPNG(10, 10));
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return imported.size() == 3; }));
    settle();
    EXPECT_EQ(imported.size(), 3u);
    EXPECT_EQ(drawings(), (std::vector<std::string>{"Cat 2.lmz", "Cat.lmz", "Dog.lmz"}));
    EXPECT_EQ(names(manager->keptFolder()), (std::vector<std::string>{"Cat 2.png", "Cat.png", "Dog.psd"}));
}

TEST_F(ImportFolderTest, ADamagedFileIsReportedOnceAndLeftInPlaceUntilItChanges) {
    drop("Broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    drop("notes.txt", {'h', 'i'});
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return failed.size() == 1; }));
    manager->handleFolderContents();
    settle();

    ASSERT_EQ(failed.size(), 1u) << "tried again";
    EXPECT_EQ(failed[0].first, inbox / "Broken.png");
    ASSERT_TRUE(failed[0].second);
    EXPECT_FALSE(failed[0].second->localizedDescription().empty());
    EXPECT_TRUE(imported.empty());
    EXPECT_EQ(names(inbox), (std::vector<std::string>{"Broken.png", "notes.txt"}));
    EXPECT_TRUE(names(sketches).empty());

    // Mended (a copy that was still being written, say): it is imported now.
    testing::writeBytes(inbox / "Broken.png", testing::blankPNG(12, 12));
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return imported.size() == 1; }));
    EXPECT_EQ(drawings(), (std::vector<std::string>{"Broken.lmz", "notes.txt"}));
}

TEST_F(ImportFolderTest, APictureAlreadyOpenIsLeftToItsDocument) {
    manager->pause();
    testing::writeBytes(inbox / "Open.png", testing::blankPNG(8, 8));
    auto opened = testing::openSync(inbox / "Open.png");
    ASSERT_TRUE(opened.document);
    manager->resume();
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return failed.size() == 1; }));
    EXPECT_TRUE(isDocumentError(failed[0].second, DocumentErrorCode::AlreadyOpened));
    EXPECT_TRUE(fs::exists(inbox / "Open.png"));
    EXPECT_TRUE(imported.empty());
}

// Without an import folder the watch adds none to the library; once the user makes a
// folder named "Import", pictures copied into it become drawings there.
class MissingImportFolderTest : public ImportFolderTest {
protected:
    void SetUp() override {
        makesImportFolder = false;
        ImportFolderTest::SetUp();
    }
};

TEST_F(MissingImportFolderTest, PicturesAreImportedOnceTheUserMakesTheFolder) {
    ASSERT_TRUE(manager->isWatching());
    settle();
    EXPECT_FALSE(fs::exists(inbox));
    EXPECT_EQ(LibraryLayout::userFolders(documents), std::vector<Path>{sketches});
    fs::create_directory(LibraryLayout::urlWithFolderName("Import"));
    ASSERT_EQ(LibraryLayout::urlWithFolderName("Import"), inbox);
    settle();
    drop("Moon.png", testing::blankPNG(20, 10));
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return imported.size() == 1; }));
    EXPECT_EQ(imported[0].second, inbox / "Moon.lmz");
    EXPECT_TRUE(failed.empty());
}

}  // namespace
}  // namespace lumigra::library
