// Files other programs hand over: a picture becomes a new drawing from a copy in the
// library, never touching the user's file; the desktop entry's "last drawing" action
// reopens the drawing opened last, or does nothing when there is none.

#include "main/AppDelegate.h"

#include "common/QtApplication.h"
#include "common/ExternalTool.h"
#include "documents/psd/PSDWriter.h"
#include "documents/support/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>

namespace lumigra {
namespace {

namespace fs = std::filesystem;

class HandedOverFilesTest : public testing::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        testing::ensureQtApplication();
        auto& delegate = AppDelegate::shared();
        delegate.documentPresenter = [this](const std::shared_ptr<Document>& document) { presented.push_back(document); };
        delegate.openFailurePresenter = [this](const fs::path&, const std::string&) { ++failures; };
    }
    void TearDown() override {
        for (const auto& document : presented) testing::closeSync(document);
        presented.clear();
        AppDelegate::shared().documentPresenter = nullptr;
        AppDelegate::shared().openFailurePresenter = nullptr;
        DocumentTest::TearDown();
    }
    // Runs the request and waits for its answer: a drawing shown or a failure.
    void answer(const std::function<void()>& request) {
        const int before = failures;
        const std::size_t shown = presented.size();
        request();
        ASSERT_TRUE(testing::pumpUntil([&] { return failures > before || presented.size() > shown; }));
    }
    // Gives the main loop a moment, for requests that must do nothing.
    void settle() {
        int turns = 0;
        testing::pumpUntil([&] { return ++turns > 20; });
    }
    std::vector<fs::path> library() const {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(AppDelegate::shared().folderURL()))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    testing::TemporaryFolder elsewhere;
    std::vector<std::shared_ptr<Document>> presented;
    int failures = 0;
};

TEST_F(HandedOverFilesTest, APictureOrAPSDBecomesANewDrawingFromACopyAndTheUsersFileIsNeverTouched) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 40));
    const fs::path png = elsewhere.path() / "Holiday.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(png.string())));
    PSDWriter writer(8, 8);
    ASSERT_TRUE(writer.addLayer(PSDLayerImage{std::vector<uint8_t>(8 * 8 * 4, 200), 8, 8}, {.name = "Ink"}).written());
    std::vector<uint8_t> psdBytes;
    ASSERT_TRUE(writer.createPSDData(psdBytes).written());
    const fs::path psd = elsewhere.path() / "Layers.psd";
    testing::writeBytes(psd, psdBytes);

    for (const fs::path& original : {png, psd}) {
        SCOPED_TRACE(original.filename().string());
        const auto bytes = testing::readBytes(original);
        const auto changed = fs::last_write_time(original);
        const auto before = library();
        // Twice, as a user double-clicking it twice would: two drawings under distinct names.
        answer([&] { AppDelegate::shared().open(original); });
        answer([&] { AppDelegate::shared().open(original); });
        ASSERT_EQ(presented.size(), 2u);
        EXPECT_EQ(failures, 0);
        EXPECT_EQ(presented[0]->fileURL().parent_path().parent_path(), AppDelegate::libraryFolder());
        EXPECT_NE(presented[0]->fileURL(), presented[1]->fileURL());
        EXPECT_EQ(presented[0]->fileURL().filename(), original.filename());

        // Closing saves each as a drawing of ours; the copies it was made from go.
        for (const auto& document : presented) ASSERT_TRUE(testing::closeSync(document));
        presented.clear();
        settle();
        std::vector<fs::path> made;
        for (const auto& name : library())
            if (std::find(before.begin(), before.end(), name) == before.end()) made.push_back(name);
        const std::string stem = original.stem().string();
        EXPECT_EQ(made, (std::vector<fs::path>{stem + " 2.lmz", stem + ".lmz"}));
        EXPECT_EQ(testing::readBytes(original), bytes);
        EXPECT_EQ(fs::last_write_time(original), changed);
    }

    // A picture that cannot be read is refused and leaves nothing behind in the library.
    const fs::path broken = elsewhere.path() / "Broken.png";
    testing::writeBytes(broken, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    const auto before = library();
    answer([&] { AppDelegate::shared().open(broken); });
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(library(), before);
    EXPECT_EQ(testing::readBytes(broken).size(), 9u);
}

TEST_F(HandedOverFilesTest, TheLastDrawingActionReopensItOrDoesNothing) {
    // None yet: a running program does nothing; a launch makes a new drawing instead.
    AppDelegate::shared().openLastDrawing(false);
    settle();
    EXPECT_TRUE(presented.empty());
    EXPECT_EQ(failures, 0);
    answer([] { AppDelegate::shared().openLastDrawing(true); });
    ASSERT_EQ(presented.size(), 1u);
    const fs::path made = presented[0]->fileURL();
    EXPECT_EQ(made.parent_path().parent_path(), AppDelegate::libraryFolder());

    // The drawing opened last comes back.
    ASSERT_TRUE(testing::closeSync(presented[0]));
    presented.clear();
    answer([] { AppDelegate::shared().openLastDrawing(false); });
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0]->fileURL(), made);

    // Gone from the disk since: nothing, rather than an alert about a file the user removed.
    ASSERT_TRUE(testing::closeSync(presented[0]));
    presented.clear();
    fs::remove(made);
    AppDelegate::shared().openLastDrawing(false);
    settle();
    EXPECT_TRUE(presented.empty());
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace lumigra
