// The import folder on a real temporary library: a picture copied in by another program
// becomes one drawing in the library, the picture itself is kept out of the watch, and a
// damaged file is reported once and left where it is.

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
        destination = makeFolder("Desk|Sketches");
        manager = std::make_unique<ImportManager>();
        manager->setDestinationFolder([this] { return destination; });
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
    // Gives the watch time to deliver anything late, then lets it run.
    void settle() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        testing::pumpMainLoopUntil([&] { return std::chrono::steady_clock::now() > until && !manager->isImporting(); });
    }

    Path destination, inbox;
    std::unique_ptr<ImportManager> manager;
    std::vector<std::pair<Path, Path>> imported;
    std::vector<std::pair<Path, platform::ErrorPtr>> failed;
};

TEST_F(ImportFolderTest, APictureDroppedInBecomesOneDrawingAndIsKeptAside) {
    ASSERT_TRUE(manager->isWatching());
    EXPECT_EQ(inbox, LibraryLayout::importURL());
    // It lies beside the library's folders without being one of them.
    EXPECT_EQ(LibraryLayout::userFolders(documents), std::vector<Path>{destination});
    const auto png = testing::blankPNG(40, 30);
    drop("Sunset.png", png);
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return imported.size() == 1; }));
    settle();

    ASSERT_EQ(imported.size(), 1u) << "imported again";
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(imported[0].second, destination / "Sunset.lmz");
    // Made the last drawing where it was converted, it is followed to where it went.
    EXPECT_EQ(Document::lastOpenedDocumentURL(), imported[0].second);
    EXPECT_EQ(names(destination), (std::vector<std::string>{"Sunset.lmz"}));
    // The picture is kept as it was, out of the watched folder's top.
    EXPECT_EQ(imported[0].first, manager->keptFolder() / "Sunset.png");
    EXPECT_EQ(testing::readBytes(imported[0].first), png);
    EXPECT_EQ(names(inbox), (std::vector<std::string>{"Imported"}));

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
    EXPECT_EQ(names(destination), (std::vector<std::string>{"Cat 2.lmz", "Cat.lmz", "Dog.lmz"}));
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
    EXPECT_TRUE(names(destination).empty());

    // Mended (a copy that was still being written, say): it is imported now.
    testing::writeBytes(inbox / "Broken.png", testing::blankPNG(12, 12));
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return imported.size() == 1; }));
    EXPECT_EQ(names(destination), (std::vector<std::string>{"Broken.lmz"}));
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

}  // namespace
}  // namespace lumigra::library
