/*
 * Drives the document picker and the share sheet as presented screens over a real temporary folder
 * tree, which the fixture rebuilds before each test. Rows, buttons and activities are triggered
 * directly, and results come back through callbacks that write into local variables of the test.
 * The share sheet test joins both halves: its save activity opens a picker on the same tree, so
 * files written there are checked on disk. Time is simulated, so pushes and dismissals need
 * advance() before the screen stack is inspected.
 */
#include "common/ExternalTool.h"
#include "platform/share/TypeIdentifiers.h"
#include "platform/view/share/ActivityViewController.h"
#include "platform/view/share/DocumentPickerViewController.h"
#include "tests/common/ScreenFixture.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <fstream>

using namespace lumigra::platform;
namespace fs = std::filesystem;

namespace {

// The default content "x" is no image, so a.png can count as one only by its name. The temporary
// stream closes at the end of the statement, which leaves the file complete on return. The parent
// folder must exist, or the open fails silently.
void touchFile(const fs::path& path, const std::string& contents = "x") { std::ofstream(path) << contents; }

// Encodes a real image whose uneven size, 4 by 3, serves as its mark: finding that size again on
// the clipboard or in a saved file shows that the data arrived and can still be decoded.
Data pngBytes() {
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes straight into bytes, so bytes must be declared first and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Data(bytes.begin(), bytes.end());
}

// Gives out an empty placeholder at first and the PNG only when asked for a given activity type.
// Each such request is recorded in asked, so a test can tell whether the costly item was fetched
// too early.
struct SketchSource : ActivityItemSource {
    ActivityItem placeholderItem() override { return ActivityItem::ofData({}); }
    ActivityItem itemForActivityType(const std::string& type) override {
        asked.push_back(type);
        return ActivityItem::ofData(pngBytes());
    }
    std::string dataTypeIdentifierForActivityType(const std::string&) override { return types::kPNG; }
    // The subject becomes the file name when the item is saved, and the PNG type supplies the
    // extension: "Sketch" ends up as Sketch.png.
    std::string subjectForActivityType(const std::string&) override { return "Sketch"; }
    std::vector<std::string> asked;
};

// root/ a.png, notes.txt, .hidden.png, sub/ c.jpg d.psd, out -> (outside the root)
class ShareAndPickTest : public lumigra::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        openWindow(Rect(0, 0, 800, 600));
        root = folder / "root";
        // Creates root on the way to sub, so both exist before the files are written into them.
        fs::create_directories(root / "sub");
        fs::create_directories(folder / "elsewhere");
        touchFile(root / "a.png");
        touchFile(root / "notes.txt");
        touchFile(root / ".hidden.png");
        touchFile(root / "sub" / "c.jpg");
        touchFile(root / "sub" / "d.psd");
        touchFile(folder / "elsewhere" / "secret.png");
        // The link has a valid target with an image in it; a picker that followed links would have
        // something to show and the test would notice.
        fs::create_directory_symlink(folder / "elsewhere", root / "out");
    }
    // Keeps the order of the entries, so comparing the result checks sorting as well as filtering.
    static std::vector<std::string> names(const std::vector<DocumentPickerEntry>& entries) {
        std::vector<std::string> out;
        for (auto& e : entries) out.push_back(e.path.filename().string());
        return out;
    }
    // Gives null if the top screen is not a folder browser. Call it again after a push, because an
    // earlier result still refers to the screen below.
    std::shared_ptr<FolderBrowserViewController> top(DocumentPickerViewController& picker) {
        return std::dynamic_pointer_cast<FolderBrowserViewController>(picker.topViewController());
    }
    lumigra::testing::TemporaryFolder folder;
    fs::path root;
};

}  // namespace

TEST_F(ShareAndPickTest, ThePickerBrowsesInsideItsRootAndHandsBackTheChosenImage) {
    auto picker = DocumentPickerViewController::forOpeningContentTypes({types::kImage}, root);
    std::vector<fs::path> picked;
    picker->didPickDocumentsAtURLs = [&](DocumentPickerViewController&, const std::vector<fs::path>& urls) { picked = urls; };
    screen->presentViewController(picker, false);
    window->layoutIfNeeded();

    // Folders first; only images; no hidden files; no way out through a link.
    EXPECT_EQ(names(top(*picker)->entries()), (std::vector<std::string>{"sub", "a.png"}));
    // This path begins with the text of root yet leaves it through "..", so comparing prefixes
    // without resolving the path would wrongly accept it.
    EXPECT_FALSE(picker->isInsideRoot(root / ".." / "elsewhere"));
    picker->setDirectoryURL(folder / "elsewhere");
    // The outside folder was refused without pushing anything: the root screen is still the only
    // one.
    EXPECT_EQ(picker->viewControllers().size(), 1u);

    // Row 0 is "sub", a folder, so choosing it pushes a second browser instead of ending the pick.
    top(*picker)->tableView()->didSelectRowAtIndexPath(*top(*picker)->tableView(), {0, 0});
    advance(1);
    ASSERT_EQ(picker->viewControllers().size(), 2u);
    EXPECT_EQ(names(top(*picker)->entries()), (std::vector<std::string>{"c.jpg", "d.psd"}));
    // Row 1 is d.psd. With single selection, choosing a file reports it and dismisses the picker
    // at once, with no Done button involved.
    top(*picker)->tableView()->didSelectRowAtIndexPath(*top(*picker)->tableView(), {0, 1});
    advance(1);
    // The expected path is resolved too, since the temporary folder may itself be reached through
    // a link and the plain path would then differ.
    EXPECT_EQ(picked, (std::vector<fs::path>{fs::weakly_canonical(root / "sub" / "d.psd")}));
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(ShareAndPickTest, SeveralFilesAreChosenThenOpenedAndCancellingSaysSo) {
    auto picker = DocumentPickerViewController::forOpeningContentTypes({types::kImage}, root);
    picker->allowsMultipleSelection = true;
    picker->setDirectoryURL(root / "sub");
    ASSERT_EQ(picker->viewControllers().size(), 2u);  // Back leads up to the root
    std::vector<fs::path> picked;
    picker->didPickDocumentsAtURLs = [&](DocumentPickerViewController&, const std::vector<fs::path>& urls) { picked = urls; };
    screen->presentViewController(picker, false);
    window->layoutIfNeeded();
    auto folderScreen = top(*picker);
    EXPECT_FALSE(folderScreen->doneButton()->isEnabled());
    auto& table = *folderScreen->tableView();
    // With multiple selection a row is only marked and Done delivers the result. The rows are
    // marked in reverse order, but just the number of files is checked, so their order in the
    // result is left open.
    table.didSelectRowAtIndexPath(table, {0, 1});
    table.didSelectRowAtIndexPath(table, {0, 0});
    EXPECT_TRUE(folderScreen->doneButton()->isEnabled());
    folderScreen->doneButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    advance(1);
    EXPECT_EQ(picked.size(), 2u);

    auto other = DocumentPickerViewController::forOpeningContentTypes({types::kImage}, root);
    int cancelled = 0;
    other->wasCancelled = [&](DocumentPickerViewController&) { ++cancelled; };
    screen->presentViewController(other, false);
    window->layoutIfNeeded();
    top(*other)->cancelButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    // The second tap comes before any time has passed since the first, and must not report the
    // cancellation again.
    top(*other)->cancelButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    advance(1);
    EXPECT_EQ(cancelled, 1);
}

TEST_F(ShareAndPickTest, TheShareSheetOffersExportTargetsAndCopiesOrSavesTheRealItem) {
    auto source = std::make_shared<SketchSource>();
    std::vector<std::string> exported;
    auto exportPSD = std::make_shared<BlockActivity>(
        "com.lumigra.export.psd", "Export PSD",
        [&](const std::vector<SharedItem>& items, ViewController&, Activity::Finished done) {
            exported.push_back(items.front().typeIdentifier);
            done(true, nullptr);
        });
    // Each presentation gets a new sheet, but all sheets share source and exportPSD, so asked and
    // exported keep growing through the test.
    auto makeSheet = [&] {
        auto sheet = ActivityViewController::create({source}, {exportPSD});
        sheet->saveRoot = root;
        return sheet;
    };
    // Gains one entry per finished sheet, in order: 0 is the copy, 1 and 2 are the saves, 3 is the
    // export and 4 is the cancelled sheet.
    std::vector<std::tuple<std::string, bool, ErrorPtr>> outcomes;
    auto present = [&](const std::shared_ptr<ActivityViewController>& sheet) {
        sheet->completionWithItemsHandler = [&](const std::string& type, bool completed, ErrorPtr error) {
            outcomes.emplace_back(type, completed, error);
        };
        screen->presentViewController(sheet, false);
        window->layoutIfNeeded();
    };

    auto sheet = makeSheet();
    present(sheet);
    std::vector<std::string> titles;
    for (auto& a : sheet->activities()) titles.push_back(a->activityTitle());
    // This order fixes the indices passed to chooseActivity below: 0 exports, 1 copies and 2
    // saves.
    EXPECT_EQ(titles, (std::vector<std::string>{"Export PSD", "Copy", "Save to Files"}));
    EXPECT_TRUE(source->asked.empty());  // only placeholders so far

    sheet->chooseActivity(1);  // Copy
    advance(0.5);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(4, 3));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(std::get<0>(outcomes[0]), ActivityTypeCopyToPasteboard);
    EXPECT_TRUE(std::get<1>(outcomes[0]));
    EXPECT_FALSE(screen->presentedViewController());

    // Saving twice into the same folder keeps both files.
    for (int i = 0; i < 2; ++i) {
        auto save = makeSheet();
        present(save);
        save->chooseActivity(2);
        advance(1);
        // Choosing to save puts a picker in the sheet's place as the presented screen.
        auto picker = std::dynamic_pointer_cast<DocumentPickerViewController>(screen->presentedViewController());
        ASSERT_TRUE(picker);
        EXPECT_EQ(names(top(*picker)->entries()), (std::vector<std::string>{"sub"}));  // folders only
        top(*picker)->doneButton()->sendActionsForControlEvents(ControlEventTouchUpInside);  // "Save Here"
        advance(1);
    }
    EXPECT_TRUE(fs::exists(root / "Sketch.png"));
    EXPECT_TRUE(fs::exists(root / "Sketch 2.png"));
    QImage saved(QString::fromStdString((root / "Sketch 2.png").string()));
    EXPECT_EQ(saved.size(), QSize(4, 3));
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(std::get<0>(outcomes[2]), ActivityTypeSaveToFiles);
    EXPECT_TRUE(std::get<1>(outcomes[2]));

    // An export target gets the real item; closing the sheet reports no activity.
    auto third = makeSheet();
    // Set before presenting. It removes the last of the three activities, so the export keeps
    // index 0.
    third->excludedActivityTypes = {ActivityTypeSaveToFiles};
    present(third);
    EXPECT_EQ(third->activities().size(), 2u);
    third->chooseActivity(0);
    // Checked without advancing the clock: the export block must have run inside chooseActivity.
    EXPECT_EQ(exported, (std::vector<std::string>{types::kPNG}));
    auto fourth = makeSheet();
    present(fourth);
    fourth->cancel();
    advance(1);
    ASSERT_EQ(outcomes.size(), 5u);
    EXPECT_EQ(std::get<0>(outcomes[4]), "");
    EXPECT_FALSE(std::get<1>(outcomes[4]));
}
