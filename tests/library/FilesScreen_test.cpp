// The files screen over a prepared library: tiles with previews that follow another
// process's changes, opening on a tap, the actions on a selection checked on disk, keys,
// drops and imports that leave the originals alone, and the compact form.

#include "../documents/support/DocumentTestSupport.h"
#include "app/language/LocalizationManager.h"
#include "app/services/AnalyticsClient.h"
#include "common/ExternalTool.h"
#include "common/KeyPresses.h"
#include "common/MainLoop.h"
#include "common/QtApplication.h"
#include "documents/Document.h"
#include "library/screens/files/CopyDragGestureRecognizer.h"
#include "documents/formats/ActivityDocument.h"
#include "library/screens/files/FileCell.h"
#include "library/screens/files/FilesDefaultImage.h"
#include "library/screens/files/FileCreatorCell.h"
#include "library/screens/files/FilesLinkView.h"
#include "library/screens/transitions/FilesScreenStandIns.h"
#include "library/screens/files/FilesDragSource.h"
#include "library/screens/files/FilesSortPanel.h"
#include "library/screens/files/TileRotation.h"
#include "library/records/FolderInfo.h"
#include "library/screens/files/FilesActions.h"
#include "library/screens/files/FilesBatchProgress.h"
#include "library/screens/files/FilesDropHandler.h"
#include "library/screens/files/FilesImport.h"
#include "library/screens/files/FilesNavigationController.h"
#include "library/screens/files/FilesViewController.h"
#include "app/config/Config.h"
#include "library/screens/files/ThumbnailCache.h"
#include "platform/share/ItemProvider.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/dragdrop/DragDropController.h"
#include "platform/view/share/DocumentPickerViewController.h"
#include "platform/view/menus/MenuViewController.h"
#include "platform/view/collection/CollectionViewDragDrop.h"
#include "platform/view/dragdrop/DropInteraction.h"
#include "platform/view/host/WindowDragDrop.h"
#include "platform/view/input/KeyInput.h"
#include "platform/view/input/TouchSequencer.h"
#include "ui/optionpanel/OptionPanelViewController.h"
#include "platform/view/render/ViewRenderer.h"
#include "support/FilesScreenFixture.h"
#include "support/LibraryFixture.h"
#include "tests/common/KeepRender.h"

#include <QImage>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <numbers>
#include <sys/stat.h>
#include <thread>

namespace lumigra::library {
namespace {

using testing::pumpMainLoopUntil;

// Pictures of one colour, landscape or portrait.
std::filesystem::path writePicture(const std::filesystem::path& path, QColor colour, int width, int height) {
    std::filesystem::create_directories(path.parent_path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    image.save(QString::fromStdString(path.string()));
    return path;
}

std::string fingerprint(const std::filesystem::path& path) {
    return testing::runCommand("sha256sum < " + testing::shellQuoted(path.string())).output;
}

class FilesScreenTest : public testing::FilesScreenFixture {
protected:
    // A real drawing made by importing a picture of the colour (the picture goes).
    std::filesystem::path makeDrawing(const std::filesystem::path& folder, const std::string& name, QColor colour,
                                      bool landscape = true) {
        const auto picture = writePicture(scratch / (name + ".png"), colour, landscape ? 80 : 48, landscape ? 48 : 80);
        std::filesystem::path made;
        bool done = false;
        FilesImport::importFile(picture, folder, [&](const Path& drawing, platform::ErrorPtr) {
            made = drawing;
            done = true;
        });
        EXPECT_TRUE(pumpMainLoopUntil([&] { return done; }));
        EXPECT_FALSE(made.empty()) << name;
        return made;
    }

    std::shared_ptr<FilesViewController> show(const std::filesystem::path& folder, double width = 1024, double height = 768) {
        auto screen = FilesViewController::make(folder);
        window = platform::Window::create(platform::Rect(0, 0, width, height));
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        return screen;
    }
    // Waits until every visible tile shows its preview.
    void settle(const std::shared_ptr<FilesViewController>& screen) {
        pumpMainLoopUntil([&] {
            ThumbnailCache::shared().waitUntilIdle();
            platform::RunLoop::main().runOnce();
            window->layoutIfNeeded();
            for (const auto& cell : screen->collectionView()->visibleCells())
                if (auto tile = std::dynamic_pointer_cast<FileCell>(cell); tile && tile->preview() == FileCell::Preview::Loading)
                    return false;
            // Tiles have taken their drawings' orientations.
            return screen->layout()->estimatedItems().empty();
        });
    }
    void render(const std::string& name) { testing::keepRender(*window, name); }
    static void advance(double seconds) { platform::FrameClock::shared().advance(seconds); }
    static std::vector<std::string> drawingNames(const std::filesystem::path& folder) {
        std::vector<std::string> out;
        for (const auto& name : names(folder))
            if (name.ends_with(".lmz")) out.push_back(name);
        return out;
    }

    testing::TemporaryFolder scratch;
};

TEST_F(FilesScreenTest, TilesShowPreviewsAndFollowAnotherProcess) {
    const auto folder = makeFolder("Desk|Sketches");
    makeFolder("Desk|Other");
    makeDrawing(folder, "Red", QColor(220, 40, 40));
    makeDrawing(folder, "Green", QColor(40, 180, 60), false);
    makeDrawing(folder, "Blue", QColor(40, 80, 220));
    auto screen = show(folder);
    settle(screen);
    ASSERT_TRUE(screen->hasNewDrawingTile());
    EXPECT_EQ(screen->collectionView()->numberOfItemsInSection(0), 4);
    // Newest first: the last made leads, after the new-drawing tile.
    EXPECT_EQ(screen->fileAtItem(1)->filename(), "Blue.lmz");
    auto green = screen->cellForFile(folder / "Green.lmz");
    ASSERT_TRUE(green);
    EXPECT_EQ(green->preview(), FileCell::Preview::Ready);
    // The portrait drawing gets a portrait tile.
    EXPECT_LT(green->frame().size.width, green->frame().size.height);
    // Each picture is read at its tile's size, the portrait one too once its tile turned:
    // the grid copies it as it is instead of scaling it on every frame.
    for (auto name : {"Red.lmz", "Green.lmz", "Blue.lmz"}) {
        ASSERT_TRUE(pumpMainLoopUntil([&] {
            auto tile = screen->cellForFile(folder / name);
            if (!tile) return false;
            window->layoutIfNeeded();
            const auto& image = tile->imageView()->image();
            const auto shown = tile->imageView()->frame().size;
            return !image.isNull() && std::abs(shown.width * image.scale - image.pixels.width()) < 1e-6 &&
                   std::abs(shown.height * image.scale - image.pixels.height()) < 1e-6;
        })) << name;
    }
    render("files-wide");

    // Another process copies one drawing in and removes another.
    auto result = testing::runCommand("cp " + testing::shellQuoted((folder / "Red.lmz").string()) + " " +
                                      testing::shellQuoted((folder / "Copy.lmz").string()) + " && rm " +
                                      testing::shellQuoted((folder / "Blue.lmz").string()));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ASSERT_TRUE(pumpMainLoopUntil([&] {
        window->layoutIfNeeded();
        return screen->itemForFile(folder / "Copy.lmz") && !screen->itemForFile(folder / "Blue.lmz") &&
               screen->collectionView()->numberOfItemsInSection(0) == 4;
    }));
    EXPECT_EQ(screen->collectionView()->numberOfItemsInSection(0), 4);
}

// Previews of many drawings arriving together each reach their own tile, on the first
// screen and after scrolling to the far end, where tiles were reused for other drawings.
TEST_F(FilesScreenTest, PreviewsArrivingTogetherEachReachTheirOwnTile) {
    const auto folder = makeFolder("Desk|Many");
    std::map<std::string, QColor> colours;
    for (int i = 0; i < 30; ++i) {
        const QColor colour = QColor::fromHsv(i * 12, 220, 210);
        const auto made = makeDrawing(folder, "D" + std::to_string(i), colour, i % 3 != 1);
        colours[made.filename().string()] = colour;
    }
    ThumbnailCache::shared().cancelPending();
    auto screen = show(folder);
    auto grid = screen->collectionView();
    auto checkShownTiles = [&] {
        // The tiles on screen have their pictures and their drawings' proportions (those
        // further along the rows are not read yet).
        ASSERT_TRUE(pumpMainLoopUntil([&] {
            ThumbnailCache::shared().waitUntilIdle();
            platform::RunLoop::main().runOnce();
            window->layoutIfNeeded();
            for (const auto& path : grid->indexPathsForVisibleItems()) {
                auto tile = std::dynamic_pointer_cast<FileCell>(grid->cellForItem(path));
                if ((tile && tile->preview() == FileCell::Preview::Loading) || screen->layout()->estimatedItems().count(path.item))
                    return false;
            }
            return true;
        }));
        int checked = 0;
        for (const auto& path : grid->indexPathsForVisibleItems()) {
            auto tile = std::dynamic_pointer_cast<FileCell>(grid->cellForItem(path));
            const auto file = screen->fileAtItem(path.item);
            if (!tile || !file) continue;
            const auto name = file->filename().string();
            const QImage& picture = tile->imageView()->image().pixels;
            ASSERT_FALSE(picture.isNull()) << name;
            // The picture is this drawing's, lying the way the drawing does.
            const QColor shown = picture.pixelColor(picture.width() / 2, picture.height() / 2);
            const QColor wanted = colours.at(name);
            EXPECT_LE(std::abs(shown.red() - wanted.red()) + std::abs(shown.green() - wanted.green()) +
                          std::abs(shown.blue() - wanted.blue()),
                      24)
                << name << " shows " << shown.name().toStdString() << ", not " << wanted.name().toStdString();
            const int number = std::stoi(name.substr(1));
            EXPECT_EQ(picture.width() > picture.height(), number % 3 != 1) << name;
            EXPECT_EQ(tile->frame().size.width > tile->frame().size.height, number % 3 != 1) << name;
            ++checked;
        }
        EXPECT_GE(checked, 3);
    };
    checkShownTiles();
    // The far end of the rows, then back to the start.
    const bool sideways = grid->contentSize().width > grid->bounds().size.width;
    ASSERT_TRUE(sideways);
    grid->setContentOffset({grid->contentSize().width - grid->bounds().size.width, grid->contentOffset().y});
    window->layoutIfNeeded();
    checkShownTiles();
    grid->setContentOffset({0, grid->contentOffset().y});
    window->layoutIfNeeded();
    checkShownTiles();
}

// The Activities folder: under each drawing the activity it was made for, the author's
// name opening the activity's link; a drawing made for no activity gets an empty one.
TEST_F(FilesScreenTest, TheActivitiesFolderShowsEachDrawingsActivityUnderIt) {
    static std::vector<std::string> opened;
    static std::once_flag hooked;
    std::call_once(hooked, [] {
        FilesLinkView::openLinkHook().replace([](const auto&, const std::string& url) { opened.push_back(url); });
    });
    opened.clear();
    const auto folder = LibraryLayout::activitiesURL();
    std::filesystem::create_directories(folder);
    ActivityInfo activity;
    activity.recordName = "cat";
    activity.title = "Draw a cat";
    activity.localizedTitle = "Dessine un chat";
    activity.author = "Ann";
    activity.link = "https://example.org/cat";
    activity.imageWithSize = [](int w, int h) { return RasterImage::filled(w, h, 200, 120, 40); };
    std::shared_ptr<Document> made;
    bool done = false;
    createDocumentWithActivity(folder, activity, [&](std::shared_ptr<Document> document, platform::ErrorPtr) {
        made = std::move(document);
        done = true;
    });
    ASSERT_TRUE(pumpMainLoopUntil([&] { return done; }));
    ASSERT_TRUE(made);
    ASSERT_TRUE(testing::closeSync(made));
    const auto cat = made->fileURL();
    const auto plain = makeDrawing(folder, "Plain", QColor(40, 80, 220));

    auto screen = show(folder);
    settle(screen);
    EXPECT_FALSE(screen->hasNewDrawingTile());
    auto linkOf = [&](const std::filesystem::path& file) {
        return std::dynamic_pointer_cast<FilesLinkView>(
            screen->collectionView()->supplementaryView(FilesLinkView::kKind, {0, *screen->itemForFile(file)}));
    };
    auto link = linkOf(cat);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->titleLabel()->text(), "Dessine un chat");
    EXPECT_EQ(link->authorButton()->currentTitle(), "by Ann");
    EXPECT_FALSE(link->authorButton()->isHidden());
    // It fills the gap under its tile.
    const auto tile = screen->cellForFile(cat)->frame();
    EXPECT_DOUBLE_EQ(link->frame().minY(), tile.maxY());
    EXPECT_DOUBLE_EQ(link->frame().size.width, tile.size.width);
    EXPECT_DOUBLE_EQ(link->frame().size.height, FilesLayout::kActivitySpacing);
    link->authorButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/cat"});

    auto none = linkOf(plain);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->authorButton()->isHidden());
    EXPECT_TRUE(none->titleLabel()->isHidden());
    render("files-activities");

    // While the folder opens or closes the grid hides: its link views are stood in for
    // by pictures framed where they show, which fade with the screen and then go.
    auto container = platform::View::make<platform::View>();
    container->setFrame(window->bounds().offsetBy(0, 20));
    window->addSubview(container);
    const auto standIns = FilesScreenStandIns::take(*screen, {}, *container);
    ASSERT_EQ(standIns.supplementary.size(), 2u);
    std::vector<platform::Rect> pictured, shown;
    for (const auto& picture : standIns.supplementary) pictured.push_back(picture->frame());
    for (const auto& file : {cat, plain}) {
        auto view = linkOf(file);
        shown.push_back(view->convertRectTo(view->bounds(), container.get()));
    }
    auto byPlace = [](const platform::Rect& a, const platform::Rect& b) { return a.minY() != b.minY() ? a.minY() < b.minY() : a.minX() < b.minX(); };
    std::sort(pictured.begin(), pictured.end(), byPlace);
    std::sort(shown.begin(), shown.end(), byPlace);
    EXPECT_EQ(pictured, shown);
    standIns.addSupplementary(*container, 0);
    for (const auto& picture : standIns.supplementary) {
        EXPECT_EQ(picture->superview().get(), container.get());
        EXPECT_DOUBLE_EQ(picture->alpha(), 0);
    }
    standIns.removeSupplementary();
    EXPECT_TRUE(container->subviews().empty());
    container->removeFromSuperview();
}

TEST_F(FilesScreenTest, ATapOpensTheDrawingAndTheNewTileMakesOne) {
    const auto folder = makeFolder("Desk|Sketches");
    const auto red = makeDrawing(folder, "Red", QColor(220, 40, 40));
    auto screen = show(folder);
    settle(screen);
    std::vector<std::filesystem::path> presented;
    screen->documentPresenter = [&](const std::shared_ptr<Document>& document) { presented.push_back(document->fileURL()); };
    screen->selectItem(*screen->itemForFile(red));
    ASSERT_TRUE(pumpMainLoopUntil([&] { return presented.size() == 1; }));
    EXPECT_EQ(presented[0], red);
    EXPECT_EQ(screen->lastOpenedURL(), red);
    screen->selectItem(0);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return presented.size() == 2; }));
    EXPECT_EQ(presented[1], folder / "Lumigra.lmz");
    EXPECT_TRUE(itemExists(folder / "Lumigra.lmz"));
}

// "Paper…" on the new-drawing tile asks for the paper and makes nothing until it is
// chosen; then the drawing has that paper. The rest of the tile makes one at once.
TEST_F(FilesScreenTest, ThePaperButtonOfTheNewTileAsksForThePaper) {
    const auto folder = makeFolder("Desk|Sketches");
    auto screen = show(folder);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return screen->hasNewDrawingTile(); }));
    window->layoutIfNeeded();
    static std::function<void(FilesViewController::PaperCompletion)>* asking = nullptr;
    static bool replaced = false;
    if (!replaced)
        FilesViewController::paperSettingsHook().replace(
            [](const auto& previous, FilesViewController& files, FilesViewController::PaperCompletion done) {
                if (asking) (*asking)(std::move(done));
                else previous(files, std::move(done));
            });
    replaced = true;
    std::vector<FilesViewController::PaperCompletion> asked;
    std::function<void(FilesViewController::PaperCompletion)> ask = [&](auto done) { asked.push_back(std::move(done)); };
    asking = &ask;
    std::vector<std::shared_ptr<Document>> presented;
    screen->documentPresenter = [&](const std::shared_ptr<Document>& document) { presented.push_back(document); };

    auto tile = std::dynamic_pointer_cast<FileCreatorCell>(screen->collectionView()->cellForItem({0, 0}));
    ASSERT_TRUE(tile);
    // Pressed, the tile's content sinks five points, and comes back exactly; its binding
    // shows the next paper.
    tile->setHighlighted(true);
    EXPECT_TRUE(tile->binding()->isHighlighted());
    EXPECT_EQ(tile->contentView()->transform().ty, 5);
    tile->setHighlighted(false);
    EXPECT_FALSE(tile->binding()->isHighlighted());
    EXPECT_EQ(tile->contentView()->transform().ty, 0);
    EXPECT_TRUE(tile->binding()->drawable());
    const auto button = tile->settingsButton()->convertRectTo(tile->settingsButton()->bounds(), nullptr);
    platform::TouchSequencer touches(window);
    touches.down(1, {button.midX(), button.midY()});
    touches.up(1);
    advance(1);
    pumpMainLoopUntil([&] { return !presented.empty() || !asked.empty(); });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(presented.empty());
    EXPECT_TRUE(drawingNames(folder).empty());

    asked[0](PaperSettings::settingsWith("300x200x72", "#223344", "<<none>>"));
    ASSERT_TRUE(pumpMainLoopUntil([&] { return presented.size() == 1; }));
    EXPECT_EQ(presented[0]->paperSettings().coreSize(), "300x200x72");
    asking = nullptr;
}

// Each action on a selection of two drawings, checked on disk.
TEST_F(FilesScreenTest, ActionsOnASelectionChangeTheDisk) {
    struct Case {
        const char* name;
        std::function<void(FilesViewController&, const std::vector<Path>&, const Path& other)> act;
        std::vector<std::string> left, inOther, inTrash;
    };
    const std::vector<Case> cases{
        {"delete", [](FilesViewController& s, const std::vector<Path>& f, const Path&) { s.deleteFiles(f, false); },
         {"C.lmz"}, {}, {"A.lmz", "B.lmz"}},
        {"move", [](FilesViewController& s, const std::vector<Path>& f, const Path& o) { s.moveFiles(f, o); },
         {"C.lmz"}, {"A.lmz", "B.lmz"}, {}},
        {"move onto its own folder", [](FilesViewController& s, const std::vector<Path>& f, const Path&) {
             s.moveFiles(f, s.folderURL());
         }, {"A.lmz", "B.lmz", "C.lmz"}, {}, {}},
        {"duplicate", [](FilesViewController& s, const std::vector<Path>& f, const Path&) { s.duplicateFile(f[0]); },
         {"A 2.lmz", "A.lmz", "B.lmz", "C.lmz"}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(documents);
        const auto folder = makeFolder("Desk|Work"), other = makeFolder("Desk|Other");
        std::filesystem::create_directories(LibraryLayout::trashURL());
        for (auto [name, colour] : {std::pair{"A", Qt::red}, {"B", Qt::green}, {"C", Qt::blue}})
            makeDrawing(folder, name, colour);
        auto screen = show(folder);
        settle(screen);
        screen->enterSelectMode(FilesViewController::SelectKind::Any);
        screen->toggleSelection(folder / "A.lmz");
        screen->toggleSelection(folder / "B.lmz");
        c.act(*screen, screen->selection(), other);
        EXPECT_TRUE(pumpMainLoopUntil([&] {
            return drawingNames(folder) == c.left && drawingNames(other) == c.inOther &&
                   drawingNames(LibraryLayout::trashURL()) == c.inTrash;
        })) << ::testing::PrintToString(drawingNames(folder));
        // The grid follows.
        EXPECT_TRUE(pumpMainLoopUntil([&] { return screen->files().size() == c.left.size(); }));
        window->setRootViewController(nullptr);
    }
}

TEST_F(FilesScreenTest, DeleteAsksFirstAndTheTrashDeletesForGood) {
    const auto folder = makeFolder("Desk|Work");
    for (auto name : {"A", "B"}) makeDrawing(folder, name, Qt::darkCyan);
    auto screen = show(folder);
    settle(screen);
    screen->handleKey(FilesKey::SelectAll);
    EXPECT_EQ(screen->selection().size(), 2u);
    screen->handleKey(FilesKey::Delete);
    advance(1);
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle, "Delete these drawings?");
    EXPECT_EQ(drawingNames(folder).size(), 2u);  // nothing before the answer
    alert->performAction(alert->preferredAction());
    advance(1);  // the alert leaves, then acts
    ASSERT_TRUE(pumpMainLoopUntil([&] { return drawingNames(LibraryLayout::trashURL()).size() == 2; }));
    EXPECT_TRUE(drawingNames(folder).empty());
    EXPECT_FALSE(screen->isSelecting());

    // In the trash the same key removes them for good, after asking.
    window->setRootViewController(nullptr);
    auto trash = show(LibraryLayout::trashURL());
    settle(trash);
    EXPECT_FALSE(trash->hasNewDrawingTile());
    trash->setFocusedItem(0);
    trash->handleKey(FilesKey::Delete);
    advance(1);
    alert = std::dynamic_pointer_cast<platform::AlertController>(trash->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle, "Delete this drawing?");
    alert->performAction(alert->preferredAction());
    advance(1);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return drawingNames(LibraryLayout::trashURL()).size() == 1; }));
}

// A large selection deleted under a time-out too short for all of it: the batch goes on
// in slices or stops cleanly, what could not go stays, the user is told how many and
// why, and the grid shows what is still there.
TEST_F(FilesScreenTest, ABatchCutShortByItsTimeOutSaysWhatItLeft) {
    const auto folder = makeFolder("Desk|Many");
    constexpr std::size_t kCount = 2000;
    for (std::size_t i = 0; i < kCount; ++i) testing::writeBytes(folder / ("D" + std::to_string(i) + ".lmz"), {'x'});
    auto screen = show(folder);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return screen->files().size() == kCount; }));
    // Each drawing takes a moment: the first slice cannot finish in time.
    LibraryFileOperations::setDefaultTimeout(std::chrono::milliseconds(60));
    LibraryFileOperations::setStepObserver([](const std::string& step, const Path&) {
        if (step == "planned") std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    screen->selectAll();
    screen->deleteFiles(screen->selection(), false);
    // On a slow machine the first slice outlasts the progress box's delay: the report then
    // waits for the box to go, so the frames run on while waiting.
    ASSERT_TRUE(pumpMainLoopUntil([&] {
        advance(0.05);
        return !screen->lastProblem().empty();
    }));

    const std::size_t left = drawingNames(folder).size(), trashed = drawingNames(LibraryLayout::trashURL()).size();
    EXPECT_GT(left, 0u);
    EXPECT_GT(trashed, 0u);
    EXPECT_EQ(left + trashed, kCount);
    EXPECT_EQ(screen->lastProblem(), std::to_string(left) + " drawings of 2000 could not be moved to the trash: "
                                                           "the operation timed out. They are still in the folder.");
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle, "Not Moved to the Trash");
    EXPECT_TRUE(pumpMainLoopUntil([&] { return screen->files().size() == left; }));

    // With time enough, slices take a batch far beyond one time-out's worth.
    alert->performAction(alert->actions().front());
    advance(1);
    LibraryFileOperations::setStepObserver(nullptr);
    LibraryFileOperations::setDefaultTimeout(std::chrono::milliseconds(5000));
    const std::string before = screen->lastProblem();
    screen->selectAll();
    screen->deleteFiles(screen->selection(), false);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return drawingNames(folder).empty(); }));
    EXPECT_EQ(drawingNames(LibraryLayout::trashURL()).size(), kCount);
    EXPECT_EQ(screen->lastProblem(), before);
}

// A batch of several slices runs a slice a pass of the main loop, so the screen keeps
// drawing: once it has run a moment (at once here) a box shows its progress over the
// screen, taking the keys, and goes when the batch ends. Stop (Escape) ends the batch
// between slices: what it did not reach stays, the report says how many and why, and
// the grid shows what is on disk.
TEST_F(FilesScreenTest, ALongBatchShowsItsProgressAndStopsBetweenSlices) {
    FilesBatchProgress::setShowDelay(0);
    struct Restore {
        ~Restore() { FilesBatchProgress::setShowDelay(0.5); }
    } restore;
    const auto folder = makeFolder("Desk|Many");
    constexpr std::size_t kCount = 3 * LibraryFileOperations::kBatchSlice;
    auto fill = [&] {
        for (std::size_t i = drawingNames(folder).size(); i < kCount; ++i)
            testing::writeBytes(folder / ("D" + std::to_string(i) + ".lmz"), {'x'});
    };
    fill();
    auto screen = show(folder);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return screen->files().size() == kCount; }));
    auto startDeleting = [&] {
        screen->selectAll();
        screen->deleteFiles(screen->selection(), false);
        EXPECT_TRUE(pumpMainLoopUntil([&] { return screen->runningBatch() && screen->runningBatch()->box(); }));
        auto batch = screen->runningBatch();
        advance(1);  // the box is in place
        return batch;
    };

    // Let run: the bar advances slice by slice, the box goes, nothing is left.
    auto batch = startDeleting();
    ASSERT_TRUE(batch && batch->box());
    EXPECT_EQ(screen->presentedViewController(), batch->box());
    EXPECT_EQ(batch->box()->alertTitle, "Moving to the Trash…");
    EXPECT_EQ(drawingNames(folder).size(), kCount - LibraryFileOperations::kBatchSlice);  // one slice so far
    // The count under the bar, and a bar thick enough to see.
    ASSERT_TRUE(batch->countLabel() && batch->bar());
    window->layoutIfNeeded();
    EXPECT_EQ(batch->countLabel()->text().value_or(""), "100 of 300");
    const auto barFrame = batch->bar()->convertRectTo(batch->bar()->bounds(), nullptr);
    const auto countFrame = batch->countLabel()->convertRectTo(batch->countLabel()->bounds(), nullptr);
    EXPECT_GE(barFrame.height(), 4.0);
    EXPECT_GE(countFrame.minY(), barFrame.maxY());
    EXPECT_GT(countFrame.height(), 0.0);
    // Taps and keys go to the box: the new-drawing tile beside it makes nothing, and
    // Ctrl+A does not choose the drawings behind it.
    std::vector<std::shared_ptr<Document>> opened;
    screen->documentPresenter = [&](const std::shared_ptr<Document>& document) { opened.push_back(document); };
    window->layoutIfNeeded();
    auto newTile = screen->collectionView()->cellForItem({0, 0});
    ASSERT_TRUE(newTile);
    const auto tile = newTile->convertRectTo(newTile->bounds(), nullptr);
    platform::TouchSequencer touches(window);
    touches.down(1, {tile.midX(), tile.midY()});
    touches.up(1);
    window->sendKeyPress(testing::key(0x04, "a", platform::KeyModifierCommand));
    EXPECT_FALSE(screen->isSelecting());
    EXPECT_EQ(screen->presentedViewController(), batch->box());
    std::vector<double> bar;
    ASSERT_TRUE(pumpMainLoopUntil([&] {
        if (auto shown = batch->bar(); shown && (bar.empty() || bar.back() != shown->progress()))
            bar.push_back(shown->progress());
        advance(0.05);
        return !screen->runningBatch();
    }));
    EXPECT_EQ(bar, (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0}));  // full before it goes
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_TRUE(drawingNames(folder).empty());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(drawingNames(LibraryLayout::trashURL()).size(), kCount);
    EXPECT_EQ(screen->lastProblem(), "");
    EXPECT_TRUE(pumpMainLoopUntil([&] { return screen->files().empty(); }));

    // Stopped after the first slice: the rest stays and the report says so.
    fill();
    ASSERT_TRUE(pumpMainLoopUntil([&] { return screen->files().size() == kCount; }));
    batch = startDeleting();
    ASSERT_TRUE(batch && batch->box());
    EXPECT_TRUE(window->sendKeyPress(testing::key(0x29, platform::KeyInputEscape)));
    ASSERT_TRUE(pumpMainLoopUntil([&] {
        advance(0.05);
        return !screen->runningBatch();
    }));
    constexpr std::size_t kLeft = kCount - LibraryFileOperations::kBatchSlice;
    EXPECT_EQ(drawingNames(folder).size(), kLeft);
    EXPECT_EQ(drawingNames(LibraryLayout::trashURL()).size(), kCount + LibraryFileOperations::kBatchSlice);
    EXPECT_EQ(screen->lastProblem(), std::to_string(kLeft) + " drawings of " + std::to_string(kCount) +
                                         " could not be moved to the trash: the operation was stopped."
                                         " They are still in the folder.");
    auto report = std::dynamic_pointer_cast<platform::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->alertTitle, "Not Moved to the Trash");
    ASSERT_TRUE(pumpMainLoopUntil([&] { return screen->files().size() == kLeft; }));
    const std::string before = screen->lastProblem();
    std::vector<std::string> shown;
    for (const auto& file : screen->files()) shown.push_back(file.filename().string());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, drawingNames(folder));

    // A batch that ends while its box is still coming in takes the box with it.
    report->performAction(report->actions().front());
    advance(1);
    screen->selectAll();
    screen->deleteFiles(screen->selection(), false);
    ASSERT_TRUE(screen->runningBatch() && screen->runningBatch()->box());
    ASSERT_TRUE(pumpMainLoopUntil([&] { return drawingNames(folder).empty(); }));
    ASSERT_TRUE(pumpMainLoopUntil([&] {
        advance(0.05);
        return !screen->runningBatch();
    }));
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(screen->lastProblem(), before);
}

// From the start of a batch, before its box shows, the screen behind takes no input:
// a tap on the new-drawing tile makes nothing and Ctrl+A chooses nothing, until the batch
// ends.
TEST_F(FilesScreenTest, ABatchTakesTheScreensInputBeforeItsBoxShows) {
    FilesBatchProgress::setShowDelay(60);
    struct Restore {
        ~Restore() { FilesBatchProgress::setShowDelay(0.5); }
    } restore;
    const auto folder = makeFolder("Desk|Many");
    constexpr std::size_t kCount = 3 * LibraryFileOperations::kBatchSlice;
    for (std::size_t i = 0; i < kCount; ++i) testing::writeBytes(folder / ("D" + std::to_string(i) + ".lmz"), {'x'});
    auto screen = show(folder);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return screen->files().size() == kCount; }));
    std::vector<std::shared_ptr<Document>> opened;
    screen->documentPresenter = [&](const std::shared_ptr<Document>& document) { opened.push_back(document); };
    window->layoutIfNeeded();
    auto newTile = screen->collectionView()->cellForItem({0, 0});
    ASSERT_TRUE(newTile);
    const auto tile = newTile->convertRectTo(newTile->bounds(), nullptr);

    screen->selectAll();
    screen->deleteFiles(screen->selection(), false);
    ASSERT_TRUE(screen->runningBatch());
    ASSERT_FALSE(screen->runningBatch()->box());
    platform::TouchSequencer touches(window);
    touches.down(1, {tile.midX(), tile.midY()});
    touches.up(1);
    window->sendKeyPress(testing::key(0x04, "a", platform::KeyModifierCommand));
    EXPECT_FALSE(screen->isSelecting());
    ASSERT_TRUE(pumpMainLoopUntil([&] {
        advance(0.05);
        return !screen->runningBatch();
    }));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(drawingNames(folder).empty());

    EXPECT_FALSE(screen->isBusy()) << "the screen answers again once the batch is over";
}

// With French chosen, a batch's box counts in French and its report is a French sentence
// with the counts and the reason in their places.
TEST_F(FilesScreenTest, WithFrenchChosenABatchCountsAndReportsInFrench) {
    LocalizationManager::install();
    LocalizationManager::setLanguage("fr");
    FilesBatchProgress::setShowDelay(0);
    struct Restore {
        ~Restore() {
            FilesBatchProgress::setShowDelay(0.5);
            LocalizationManager::setLanguage(LocalizationManager::kDeviceLanguage);
        }
    } restore;
    const auto folder = makeFolder("Desk|Many");
    constexpr std::size_t kCount = 3 * LibraryFileOperations::kBatchSlice;
    for (std::size_t i = 0; i < kCount; ++i) testing::writeBytes(folder / ("D" + std::to_string(i) + ".lmz"), {'x'});
    auto screen = show(folder);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return screen->files().size() == kCount; }));
    screen->selectAll();
    screen->deleteFiles(screen->selection(), false);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return screen->runningBatch() && screen->runningBatch()->box(); }));
    auto batch = screen->runningBatch();
    advance(1);
    ASSERT_TRUE(batch->countLabel());
    EXPECT_EQ(batch->countLabel()->text().value_or(""), "100 sur 300");
    EXPECT_TRUE(window->sendKeyPress(testing::key(0x29, platform::KeyInputEscape)));
    ASSERT_TRUE(pumpMainLoopUntil([&] {
        advance(0.05);
        return !screen->runningBatch();
    }));
    EXPECT_EQ(screen->lastProblem(), "200 dessins sur 300 n'ont pas pu être mis à la corbeille\u00a0: l'opération a été arrêtée. "
                                     "Ils sont toujours dans le dossier.");
    auto report = std::dynamic_pointer_cast<platform::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->alertTitle.value_or(""), "Non mis à la corbeille");
    EXPECT_EQ(report->message.value_or(""), screen->lastProblem());
}

// In French the delete question and its buttons read in French, not half in English.
TEST_F(FilesScreenTest, WithFrenchChosenDeleteAsksInFrench) {
    LocalizationManager::install();
    LocalizationManager::setLanguage("fr");
    struct Restore {
        ~Restore() { LocalizationManager::setLanguage(LocalizationManager::kDeviceLanguage); }
    } restore;
    const auto folder = makeFolder("Desk|Work");
    makeDrawing(folder, "A", Qt::darkCyan);
    auto screen = show(folder);
    settle(screen);
    screen->handleKey(FilesKey::SelectAll);
    screen->handleKey(FilesKey::Delete);
    advance(1);
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle.value_or(""), "Supprimer ce dessin\u00a0?");
    std::vector<std::string> buttons;
    for (const auto& action : alert->actions()) buttons.push_back(action->title);
    EXPECT_EQ(buttons, (std::vector<std::string>{"Supprimer", "Annuler"}));
}

// Beside the library's sidebar the French buttons leave the bar's title little room: the
// folder's name is drawn smaller to stay whole, and one too long for that is left to the
// cover beside the grid rather than cut to its first letters.
TEST_F(FilesScreenTest, WithFrenchChosenTheTitleStaysWholeBesideTheButtons) {
    LocalizationManager::install();
    LocalizationManager::setLanguage("fr");
    struct Restore {
        ~Restore() { LocalizationManager::setLanguage(LocalizationManager::kDeviceLanguage); }
    } restore;
    // Narrower than beside the sidebar, as the bar is where a desktop's fonts run wider.
    auto screen = show(makeFolder("Desk|Sketches"), 650);
    settle(screen);
    const auto& title = *screen->titleBar()->titleLabel;
    ASSERT_FALSE(title.isHidden());
    const double width = title.frame().width();
    const QFont font = title.fontFittingWidth(width);
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance("Sketches"), width + 0.5) << "in " << width << " points";
    EXPECT_GE(font.pixelSize(), title.font().pixelSize() * 0.6) << "still readable";

    auto longer = show(makeFolder("Desk|Sketches of the long summer"), 650);
    settle(longer);
    EXPECT_TRUE(longer->titleBar()->titleLabel->isHidden());
    EXPECT_FALSE(longer->folderCover().view()->isHidden());
    EXPECT_EQ(longer->folderCover().view()->content().title, "Sketches of the long summer");
}

// Page Up and Page Down turn a screenful of the grid, Home and End go to its ends; the
// focus stays where it was.
TEST_F(FilesScreenTest, ThePagingKeysScrollTheGrid) {
    const auto folder = makeFolder("Desk|Many");
    for (int i = 0; i < 120; ++i) testing::writeBytes(folder / ("D" + std::to_string(i) + ".lmz"), {'x'});
    auto screen = show(folder);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return screen->files().size() == 120; }));
    window->layoutIfNeeded();
    auto grid = screen->collectionView();
    // The wide grid's rows run sideways, and so do its pages.
    ASSERT_GT(grid->maximumOffset().x, grid->contentOffset().x + 2000);
    screen->setFocusedItem(1);
    const double top = grid->contentOffset().y;

    const double page = grid->bounds().width() * 0.9;
    const auto press = [&](std::uint32_t code) {
        const auto before = grid->contentOffset().x;
        EXPECT_TRUE(screen->pressesBegan({testing::key(code)}));
        advance(2);
        EXPECT_EQ(grid->contentOffset().y, top);
        return grid->contentOffset().x - before;
    };
    EXPECT_NEAR(press(0x4E), page, 1);   // Page Down
    EXPECT_NEAR(press(0x4E), page, 1);
    EXPECT_NEAR(press(0x4B), -page, 1);  // Page Up
    press(0x4D);                          // End
    EXPECT_EQ(grid->contentOffset().x, grid->maximumOffset().x);
    EXPECT_EQ(press(0x4E), 0);            // nothing below the end
    press(0x4A);                          // Home
    EXPECT_EQ(grid->contentOffset().x, grid->minimumOffset().x);
    EXPECT_EQ(screen->focusedItem(), 1u);
}

TEST_F(FilesScreenTest, ArrowsMoveTheFocusAndReturnOpens) {
    const auto folder = makeFolder("Desk|Work");
    for (auto name : {"A", "B", "C", "D", "E"}) makeDrawing(folder, name, Qt::gray);
    auto screen = show(folder, 700, 600);
    settle(screen);
    screen->handleKey(FilesKey::Right);
    EXPECT_EQ(screen->focusedItem(), 0u);
    screen->handleKey(FilesKey::Right);
    screen->handleKey(FilesKey::Down);
    ASSERT_TRUE(screen->focusedItem());
    // Right went along the top row, Down to the bottom one.
    const auto& frames = screen->layout()->frames();
    EXPECT_GT(frames[*screen->focusedItem()].minY(), frames[0].minY());
    EXPECT_GT(frames[*screen->focusedItem()].minX(), frames[0].minX());
    std::vector<Path> opened;
    screen->documentPresenter = [&](const std::shared_ptr<Document>& d) { opened.push_back(d->fileURL()); };
    const auto focused = screen->fileAtItem(long(*screen->focusedItem()));
    screen->handleKey(FilesKey::Open);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened[0], focused);
}

// A wide window's grid runs sideways in two rows: the wheel (which turns up and down),
// a shifted wheel and a touchpad's sideways stroke all scroll it sideways, and the arrows
// move the focus along and between the rows, scrolling it into sight.
TEST_F(FilesScreenTest, TheWideGridScrollsSidewaysWithTheWheelAndTheFocus) {
    const auto folder = makeFolder("Desk|Work");
    for (int i = 0; i < 7; ++i) makeDrawing(folder, "D" + std::to_string(i), QColor(60 + 25 * i, 90, 160), i % 3 != 1);
    auto screen = show(folder, 1024, 768);
    settle(screen);
    ASSERT_FALSE(screen->isCompact());
    auto grid = screen->collectionView();
    const auto& frames = screen->layout()->frames();
    ASSERT_EQ(frames.size(), 8u);
    for (const auto& frame : frames) EXPECT_TRUE(frame.minY() == 0 || frame.minY() == frames[1].minY());
    EXPECT_GT(frames[1].minY(), 0);
    ASSERT_GT(grid->maximumOffset().x, grid->minimumOffset().x + 50);
    EXPECT_EQ(grid->maximumOffset().y, grid->minimumOffset().y);  // nothing to scroll down to
    render("files-wide-two-rows");

    const platform::Point over = grid->convertPointTo(grid->bounds().center(), nullptr);
    auto scroll = [&](platform::Point delta, unsigned modifiers) {
        const auto before = grid->contentOffset();
        for (auto phase : {platform::ScrollPhase::Began, platform::ScrollPhase::Changed, platform::ScrollPhase::Ended}) {
            platform::Event e;
            e.type = platform::EventType::Scroll;
            e.scrollPhase = phase;
            e.scrollDelta = phase == platform::ScrollPhase::Changed ? delta : platform::Point();
            e.pointerLocation = over;
            e.modifierFlags = modifiers;
            e.timestamp = platform::FrameClock::shared().now();
            window->sendScrollEvent(e);
            advance(0.02);
        }
        advance(2);
        EXPECT_EQ(grid->contentOffset().y, before.y);
        return grid->contentOffset().x - before.x;
    };
    EXPECT_GE(scroll({0, -40}, 0), 30);                               // the wheel turned down
    EXPECT_LE(scroll({0, 40}, 0), -30);                               // and up again
    EXPECT_GE(scroll({0, -40}, platform::KeyModifierShift), 30);      // shifted
    EXPECT_GE(scroll({-40, 0}, 0), 30);                               // a touchpad stroke to the left

    grid->setContentOffset(grid->minimumOffset());
    screen->handleKey(FilesKey::Right);  // the focus lands on the first tile
    for (int i = 0; i < 5; ++i) screen->handleKey(FilesKey::Right);
    ASSERT_TRUE(screen->focusedItem());
    const auto visible = [&] {
        const Rect tile = frames[*screen->focusedItem()];
        return grid->bounds().intersection(tile) == tile;
    };
    double topRowEnd = 0;
    for (const auto& frame : frames)
        if (frame.minY() == 0) topRowEnd = std::max(topRowEnd, frame.maxX());
    EXPECT_EQ(frames[*screen->focusedItem()].minY(), 0);  // along the top row to its end
    EXPECT_EQ(frames[*screen->focusedItem()].maxX(), topRowEnd);
    EXPECT_TRUE(visible());
    screen->handleKey(FilesKey::Down);
    EXPECT_GT(frames[*screen->focusedItem()].minY(), 0);
    EXPECT_TRUE(visible());
    for (int i = 0; i < 5; ++i) screen->handleKey(FilesKey::Left);
    EXPECT_EQ(frames[*screen->focusedItem()].minX(), 0);  // back along the bottom row
    EXPECT_TRUE(visible());
    screen->handleKey(FilesKey::Up);
    EXPECT_EQ(screen->focusedItem(), 0u);
    EXPECT_EQ(grid->contentOffset(), grid->minimumOffset());  // the grid back at its start
}

TEST_F(FilesScreenTest, TheFocusedAndTheChosenTilesAreOutlinedOverTheirPictures) {
    const auto folder = makeFolder("Desk|Work");
    for (auto name : {"A", "B", "C"}) makeDrawing(folder, name, QColor(200, 60, 60));
    auto screen = show(folder, 900, 600);
    settle(screen);
    // The colour just inside a tile's picture, at the middle of its top edge.
    auto edgeOf = [&](const Path& file) {
        window->layoutIfNeeded();
        const auto image = platform::ViewRenderer::renderToImage(*window);
        auto cell = screen->cellForFile(file);
        if (!cell) return QColor();
        const auto picture = cell->convertRectTo(cell->pictureFrame(), nullptr);
        return image.pixelColor(int(picture.midX()), int(picture.minY()) + 1);
    };
    screen->setFocusedItem(1);
    const auto focused = *screen->fileAtItem(1), other = *screen->fileAtItem(2);
    EXPECT_EQ(edgeOf(focused), QColor(120, 120, 120));
    EXPECT_NE(edgeOf(other), QColor(120, 120, 120));

    // Space chooses the focused drawing; its mark outlives the reload into the mode and
    // any later one.
    EXPECT_TRUE(screen->pressesBegan({testing::key(0x2C, " ")}));
    ASSERT_TRUE(screen->isSelecting());
    for (int reload = 0; reload < 2; ++reload) {
        settle(screen);
        auto cell = screen->cellForFile(focused);
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->isSelected()) << reload;
        EXPECT_EQ(edgeOf(focused), QColor(52, 120, 246)) << reload;
        EXPECT_FALSE(screen->cellForFile(other)->isSelected()) << reload;
        screen->collectionView()->reloadData();
    }
    render("files-focused-and-chosen");
    EXPECT_TRUE(screen->pressesBegan({testing::key(0x29, platform::KeyInputEscape)}));
    settle(screen);
    EXPECT_FALSE(screen->cellForFile(focused)->isSelected());
}

// Ctrl+D puts the copy before the focused drawing: the focus stays on that drawing, and
// only its tile is outlined, however many copies come.
TEST_F(FilesScreenTest, DuplicatesLeaveOneFocusedTile) {
    const auto folder = makeFolder("Desk|Work");
    for (auto name : {"A", "B", "C"}) makeDrawing(folder, name, QColor(200, 60, 60));
    auto screen = show(folder, 900, 600);
    settle(screen);
    screen->setFocusedItem(2);
    for (std::size_t copies = 1; copies <= 2; ++copies) {
        screen->handleKey(FilesKey::Duplicate);
        ASSERT_TRUE(pumpMainLoopUntil([&] { return screen->files().size() == 3 + copies; }));
        settle(screen);
        std::vector<Path> outlined;
        for (const auto& cell : screen->collectionView()->visibleCells())
            if (auto tile = std::dynamic_pointer_cast<FileCell>(cell); tile && tile->isFocused())
                outlined.push_back(*screen->fileAtItem(screen->collectionView()->indexPathForCell(*cell)->item));
        // One outline, on the focused tile. (Which drawing keeps the focus depends on how
        // drawings made in the same instant sort, so it is not asserted here.)
        ASSERT_TRUE(screen->focusedItem()) << copies;
        EXPECT_EQ(outlined, std::vector<Path>{*screen->fileAtItem(long(*screen->focusedItem()))}) << copies;
    }
}

// A copy's tile grows out of its drawing's: it starts where that tile stands, swelling
// a little past its size on the way, and settles into its own place.
TEST_F(FilesScreenTest, ACopyGrowsOutOfItsDrawingsTile) {
    const auto folder = makeFolder("Desk|Work");
    for (auto name : {"A", "B", "C"}) makeDrawing(folder, name, QColor(60, 60, 200));
    auto screen = show(folder, 900, 600);
    settle(screen);
    const auto before = screen->files();
    const Path source = *screen->fileAtItem(1);
    screen->duplicateFile(source);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return screen->files().size() == 4; }));
    Path copy;
    for (const auto& file : screen->files())
        if (std::find(before.begin(), before.end(), file) == before.end()) copy = file;
    std::shared_ptr<FileCell> cell;
    std::shared_ptr<platform::KeyframeAnimation> grow;
    ASSERT_TRUE(pumpMainLoopUntil([&] {
        window->layoutIfNeeded();
        if (!(cell = screen->cellForFile(copy))) return false;
        for (const auto& key : cell->layer()->animationKeys())
            if (auto frames = std::dynamic_pointer_cast<platform::KeyframeAnimation>(cell->layer()->animationForKey(key));
                frames && frames->keyPath == "transform.scale")
                grow = frames;
        return grow != nullptr;
    })) << "the copy's tile did not grow";
    EXPECT_EQ(grow->duration, Config::fastAnimationDuration());
    ASSERT_EQ(grow->values.size(), 3u);
    EXPECT_EQ(std::get<double>(grow->values[0]), 0.95);
    EXPECT_EQ(std::get<double>(grow->values[1]), 1.2);
    EXPECT_EQ(std::get<double>(grow->values[2]), 1.0);
    const auto sourceCentre = screen->cellForFile(source)->frame().center();
    const auto start = cell->layer()->presentation<platform::Point>("position");
    EXPECT_NEAR(start.x, sourceCentre.x, 1);
    EXPECT_NEAR(start.y, sourceCentre.y, 1);

    advance(1);
    settle(screen);
    cell = screen->cellForFile(copy);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->layer()->animationKeys().empty());
    const auto row = screen->collectionView()->indexPathForCell(*cell)->item;
    EXPECT_EQ(cell->frame(), screen->layout()->frames()[std::size_t(row)]);
}

TEST_F(FilesScreenTest, ImportedPicturesBecomeDrawingsAndOriginalsStayAsTheyWere) {
    const auto folder = makeFolder("Desk|Work");
    const auto png = writePicture(scratch / "Photo.png", QColor(200, 120, 30), 64, 40);
    const auto jpeg = writePicture(scratch / "Photo.jpg", QColor(30, 120, 200), 40, 64);
    const auto psd = scratch / "Layers.psd";
    auto converted = testing::runCommand("convert -size 50x30 xc:'#33aa55' -depth 8 " + testing::shellQuoted(psd.string()));
    ASSERT_EQ(converted.exitCode, 0) << converted.output;
    // A drawing and a picture already hold the names the PNG would take.
    makeFile(folder / "Photo.png", "someone's picture");
    makeFile(folder / "Photo.lmz", "someone's drawing");
    const auto before = std::vector{fingerprint(png), fingerprint(jpeg), fingerprint(psd)};
    auto screen = show(folder);
    settle(screen);
    screen->importFiles({png, jpeg, psd});
    ASSERT_TRUE(pumpMainLoopUntil([&] {
        return itemExists(folder / "Photo 2.lmz") && itemExists(folder / "Photo 3.lmz") && itemExists(folder / "Layers.lmz");
    })) << ::testing::PrintToString(names(folder));
    EXPECT_EQ((std::vector{fingerprint(png), fingerprint(jpeg), fingerprint(psd)}), before);
    EXPECT_EQ(readFile(folder / "Photo.png"), "someone's picture");
    EXPECT_EQ(readFile(folder / "Photo.lmz"), "someone's drawing");
    // The copies that carried the pictures in are gone; the drawings are sound archives.
    EXPECT_FALSE(itemExists(folder / "Photo 2.png"));
    for (auto name : {"Photo 2.lmz", "Photo 3.lmz", "Layers.lmz"}) {
        auto check = testing::runPython(
            "import sys, zipfile\nd = open(sys.argv[1], 'rb').read()\nimport io\n"
            "i = d.find(b'PK\\x03\\x04')\nzipfile.ZipFile(io.BytesIO(d[i:])).testzip()\nprint('ok')\n",
            testing::shellQuoted((folder / name).string()));
        EXPECT_NE(check.output.find("ok"), std::string::npos) << name << check.output;
    }
}

TEST_F(FilesScreenTest, TheImportMenuOffersFilesAndTheClipboardsPicture) {
    const auto folder = makeFolder("Desk|Work");
    auto screen = show(folder);
    settle(screen);
    const auto titles = [&] {
        std::vector<std::string> out;
        const auto menu = screen->importMenu();
        for (const auto& row : menu->children) out.push_back(row.title);
        return out;
    };
    auto& pasteboard = platform::Pasteboard::generalPasteboard();
    ASSERT_TRUE(pasteboard.setString("words"));
    EXPECT_EQ(titles(), std::vector<std::string>{"Files\u2026"});
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(pasteboard.setImage(picture));
    ASSERT_EQ(titles(), (std::vector<std::string>{"Files\u2026", "Paste"}));
    const auto events = scratch / "events.jsonl";
    AnalyticsClient::shared().resetForTesting();
    AnalyticsClient::shared().configure(events.string());
    const auto menu = screen->importMenu();
    menu->children[1].handler();
    const bool imported = pumpMainLoopUntil([&] { return drawingNames(folder).size() == 1; });
    AnalyticsClient::shared().resetForTesting();
    ASSERT_TRUE(imported);
    EXPECT_EQ(drawingNames(folder), std::vector<std::string>{"Lumigra.lmz"});
    // The paste is counted as the import menus count it, read back as JSON.
    const auto sent = testing::runPython("import json, sys\n"
                                         "for line in open(sys.argv[1]):\n"
                                         "    event = json.loads(line)\n"
                                         "    print(event['name'], json.dumps(event.get('parameters'), sort_keys=True))\n",
                                         testing::shellQuoted(events.string()));
    EXPECT_EQ(sent.output, "ce_import_in_document {\"cp_import_type\": \"pasteboard\"}\n");
}

// A picture the reader refuses is told with the reader's reason, not only "Couldn't open
// this file", and nothing is left behind in the folder.
TEST_F(FilesScreenTest, ARefusedImportSaysWhy) {
    const auto folder = makeFolder("Desk|Deep");
    const auto psd = scratch / "Deep.psd";
    auto converted = testing::runCommand("convert -size 50x30 xc:'#33aa55' -depth 16 " + testing::shellQuoted(psd.string()));
    ASSERT_EQ(converted.exitCode, 0) << converted.output;
    auto screen = show(folder);
    settle(screen);
    screen->importFiles({psd});
    ASSERT_TRUE(pumpMainLoopUntil([&] { return !screen->lastProblem().empty(); }));
    EXPECT_EQ(screen->lastProblem(), "Deep.psd: 16-bit PSD files are not supported, only 8-bit");
    EXPECT_TRUE(names(folder).empty()) << ::testing::PrintToString(names(folder));
}

TEST_F(FilesScreenTest, DroppedNamesAreCleanedAndFreeOfTheirTwin) {
    struct Case {
        std::string dropped, cleaned;
    };
    for (const auto& c : std::vector<Case>{{"Photo.png", "Photo.png"},
                                           {".hidden.png", "hidden.png"},
                                           {"..folder.png", "folder.png"},
                                           {".Sketch.lmz.icloud", "Sketch.lmz"},
                                           {"...", "Lumigra"},
                                           {"a\nb\x01.jpg", "ab.jpg"},
                                           {"  Trip .png", "Trip .png"}})
        EXPECT_EQ(FilesImport::cleanedName(c.dropped), c.cleaned) << c.dropped;
    const auto folder = makeFolder("Desk|Work");
    makeFile(folder / "Photo.png");
    EXPECT_EQ(FilesImport::freeImportName("Photo.png", folder), "Photo 2.png");
    makeFile(folder / "Photo 2.lmz");
    EXPECT_EQ(FilesImport::freeImportName("Photo.png", folder), "Photo 3.png");
    makeFile(folder / ".Photo 3.lmz.icloud");
    EXPECT_EQ(FilesImport::freeImportName("Photo.png", folder), "Photo 4.png");
}

TEST_F(FilesScreenTest, DropsMoveLibraryDrawingsAndImportOutsideFiles) {
    const auto folder = makeFolder("Desk|Work"), other = makeFolder("Desk|Other");
    const auto a = makeDrawing(other, "A", Qt::red);
    const auto b = makeDrawing(folder, "B", Qt::blue);
    std::vector<std::pair<std::vector<Path>, Path>> moved;
    std::vector<Path> imported;
    FilesDropHandler handler;
    handler.destination = [&] { return folder; };
    handler.moveDrawings = [&](const std::vector<Path>& d, const Path& f) { moved.push_back({d, f}); };
    handler.importFiles = [&](const std::vector<Path>& f) { imported.insert(imported.end(), f.begin(), f.end()); };
    auto local = [](const Path& path) {
        auto item = platform::DragItem::create(platform::ItemProvider::withContentsOfFile(path));
        item->localObject = path;
        return item;
    };
    auto view = platform::View::make<platform::View>();
    auto interaction = platform::DropInteraction::create();
    // A drawing from another folder moves; one from this folder is refused (the grid is not
    // even a place to let it go) and changes nothing, also among others.
    auto session = platform::DropSession::forExternalItems({local(a)}, true);
    EXPECT_TRUE(handler.canHandleSession(*interaction, *session, *view));
    EXPECT_EQ(handler.sessionDidUpdate(*interaction, *session, *view).operation, platform::DropOperation::Move);
    handler.performDrop(*interaction, *session, *view);
    session = platform::DropSession::forExternalItems({local(b)}, true);
    EXPECT_FALSE(handler.canHandleSession(*interaction, *session, *view));
    EXPECT_FALSE(handler.canHandleSession(*interaction, *platform::DropSession::forExternalItems({local(a), local(b)}, true),
                                          *view));
    EXPECT_EQ(handler.sessionDidUpdate(*interaction, *session, *view).operation, platform::DropOperation::Cancel);
    handler.performDrop(*interaction, *session, *view);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].first, std::vector<Path>{a});
    // A picture from the file manager is imported; text is refused.
    const auto picture = writePicture(scratch / "Dropped.png", Qt::yellow, 20, 20);
    session = platform::DropSession::forExternalItems(
        {platform::DragItem::create(platform::ItemProvider::withContentsOfFile(picture))}, false);
    EXPECT_EQ(handler.sessionDidUpdate(*interaction, *session, *view).operation, platform::DropOperation::Copy);
    handler.performDrop(*interaction, *session, *view);
    EXPECT_EQ(imported, std::vector<Path>{picture});
    makeFile(scratch / "notes.txt", "text");
    session = platform::DropSession::forExternalItems(
        {platform::DragItem::create(platform::ItemProvider::withContentsOfFile(scratch / "notes.txt"))}, false);
    EXPECT_FALSE(handler.canHandleSession(*interaction, *session, *view));
}

TEST_F(FilesScreenTest, RotationsAreTakenModuloAFullTurn) {
    const double pi = std::numbers::pi;
    struct Case {
        double asked, effective;
    };
    for (const auto& c : std::vector<Case>{{2 * pi, 0}, {-4 * pi, 0}, {pi / 2, pi / 2}, {4 * pi + pi / 2, pi / 2},
                                           {-pi / 2, -pi / 2}, {3 * pi / 2, -pi / 2}, {0.005, 0}, {NAN, 0}})
        EXPECT_NEAR(FilesActions::effectiveRotation(c.asked), c.effective, 1e-9) << c.asked;
    const auto folder = makeFolder("Desk|Work");
    const auto drawing = makeDrawing(folder, "Wide", Qt::magenta);
    const auto before = fingerprint(drawing);
    EXPECT_FALSE(FilesActions::rotateFile(drawing, 2 * pi));
    EXPECT_EQ(fingerprint(drawing), before);  // a full turn does not rewrite the drawing
    EXPECT_TRUE(FilesActions::rotateFile(drawing, 2 * pi + pi / 2));
    EXPECT_NE(fingerprint(drawing), before);
    const auto thumbnail = ThumbnailCache::readStoredThumbnail(drawing);
    EXPECT_LT(thumbnail.width(), thumbnail.height());  // now portrait
}

TEST_F(FilesScreenTest, SortPanelOrdersByTheChosenDateAndTheFolderRemembersIt) {
    const auto folder = makeFolder("Desk|Work"), other = makeFolder("Desk|Other");
    const auto a = makeDrawing(folder, "A", Qt::red);
    const auto b = makeDrawing(folder, "B", Qt::green);
    const auto c = makeDrawing(folder, "C", Qt::blue);
    makeDrawing(other, "D", Qt::gray);
    // A, made first, was worked on last.
    std::filesystem::last_write_time(a, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    struct statx info {};
    if (::statx(AT_FDCWD, a.c_str(), 0, STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_BTIME))
        GTEST_SKIP() << "no birth times on this file system";

    std::shared_ptr<platform::ViewController> presented;
    platform::ViewController::presentInterceptor() = [&](platform::ViewController&, std::shared_ptr<platform::ViewController> p,
                                                         bool, std::function<void()>) { presented = p; };
    auto screen = show(folder);
    settle(screen);
    EXPECT_EQ(screen->files(), (std::vector<Path>{a, c, b}));  // by modification, newest first
    EXPECT_FALSE(screen->titleBar()->sortButton->isHidden());
    screen->presentSortingPanel();
    auto panel = std::dynamic_pointer_cast<OptionPanelViewController>(presented);
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->options().size(), 2u);
    auto creation = std::dynamic_pointer_cast<SelectableOption>(panel->options()[0]);
    auto modification = std::dynamic_pointer_cast<SelectableOption>(panel->options()[1]);
    ASSERT_TRUE(creation && modification);
    EXPECT_EQ(creation->title, "Creation date");
    EXPECT_FALSE(creation->isSelected());
    EXPECT_TRUE(modification->isSelected());
    creation->select();
    ASSERT_TRUE(pumpMainLoopUntil([&] { return screen->files() == std::vector<Path>{c, b, a}; }));
    window->layoutIfNeeded();
    EXPECT_EQ(screen->fileAtItem(1), c);
    EXPECT_EQ(screen->collectionView()->numberOfItemsInSection(0), 4);

    // The folder keeps its order; another folder keeps its own.
    EXPECT_EQ(FolderInfo::folderInfoForFolderURL(folder)->sortKey(), FilesSortPanel::kCreationDate);
    EXPECT_EQ(show(folder)->sortKey(), FilesSortPanel::kCreationDate);
    EXPECT_EQ(show(other)->sortKey(), FilesSortPanel::kModificationDate);
}

TEST_F(FilesScreenTest, TurningATileSnapsToQuarterTurnsAndTurnsTheDrawing) {
    const double pi = std::numbers::pi, degree = pi / 180;
    for (auto [rotation, snapped] : std::vector<std::pair<double, double>>{
             {40 * degree, 0}, {50 * degree, pi / 2}, {-50 * degree, -pi / 2}, {-190 * degree, -pi}, {370 * degree, 0},
             {45 * degree, pi / 2}})
        EXPECT_NEAR(TileRotation::snappedAngle(rotation), snapped, 1e-9) << rotation / degree;

    const auto folder = makeFolder("Desk|Work");
    const auto wide = makeDrawing(folder, "Wide", Qt::magenta);
    const auto other = makeDrawing(folder, "Other", Qt::cyan);
    auto screen = show(folder);
    settle(screen);
    const auto before = fingerprint(wide);
    auto centreOf = [&](const Path& file) {
        const auto frame = screen->cellForFile(file)->convertRectTo(screen->cellForFile(file)->bounds(), nullptr);
        return platform::Point{frame.midX(), frame.midY()};
    };
    // A touchpad's own rotation, in steps, over the tile.
    auto step = [&](platform::ScrollPhase phase, const Path& over, double degrees) {
        platform::Event event;
        event.type = platform::EventType::NativeGesture;
        event.scrollPhase = phase;
        event.pointerLocation = centreOf(over);
        event.gestureKind = degrees ? platform::NativeGestureKind::Rotate : platform::NativeGestureKind::None;
        event.gestureDelta = degrees * degree;
        window->sendNativeGestureEvent(event);
    };

    // Turned 40° and let go: nothing changes.
    step(platform::ScrollPhase::Began, wide, 0);
    step(platform::ScrollPhase::Changed, wide, 20);
    step(platform::ScrollPhase::Changed, wide, 20);
    ASSERT_TRUE(screen->tileRotation().isRotating());
    EXPECT_EQ(screen->rotatedItem(), wide);
    EXPECT_NEAR(screen->rotatedCellAngle(), 0, 1e-9);
    step(platform::ScrollPhase::Ended, wide, 0);
    advance(1);
    pumpMainLoopUntil([&] { return !screen->tileRotation().isRotating(); });
    EXPECT_FALSE(screen->rotatedItem());
    EXPECT_FALSE(screen->cellForFile(wide)->isHidden());
    EXPECT_EQ(fingerprint(wide), before);

    // Turned 60°: the tile stands up while the fingers pass 45°, and the drawing turns.
    EXPECT_GT(screen->cellForFile(wide)->frame().size.width, screen->cellForFile(wide)->frame().size.height);
    step(platform::ScrollPhase::Began, wide, 0);
    step(platform::ScrollPhase::Changed, wide, 30);
    step(platform::ScrollPhase::Changed, wide, 30);
    EXPECT_NEAR(screen->rotatedCellAngle(), pi / 2, 1e-9);
    window->layoutIfNeeded();
    const auto turned = screen->cellForFile(wide)->frame().size;
    EXPECT_GT(turned.height, turned.width);
    step(platform::ScrollPhase::Ended, wide, 0);
    advance(1);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return fingerprint(wide) != before; }));
    const auto thumbnail = ThumbnailCache::readStoredThumbnail(wide);
    EXPECT_LT(thumbnail.width(), thumbnail.height());
    EXPECT_TRUE(screen->collectionView()->isUserInteractionEnabled());

    // The trash turns nothing: its tiles do not follow the fingers.
    const auto otherBefore = fingerprint(other);
    std::filesystem::create_directories(LibraryLayout::trashURL());
    auto trash = show(LibraryLayout::trashURL());
    EXPECT_FALSE(trash->tileRotation().handle(platform::GestureState::Began, {100, 100}, 0));
    EXPECT_EQ(fingerprint(other), otherBefore);
}

TEST_F(FilesScreenTest, CtrlDraggingATileCopiesIt) {
    struct Case {
        const char* name;
        unsigned modifiers;
        bool copies;
    };
    for (const auto& c : std::vector<Case>{{"ctrl", platform::KeyModifierCommand, true},
                                           {"alt", platform::KeyModifierAlternate, true},
                                           {"no key", 0, false},
                                           {"shift", platform::KeyModifierShift, false}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(documents);
        const auto folder = makeFolder("Desk|Work");
        const auto a = makeDrawing(folder, "A", Qt::red);
        auto screen = show(folder);
        settle(screen);
        const auto frame = screen->cellForFile(a)->convertRectTo(screen->cellForFile(a)->bounds(), nullptr);
        platform::TouchSequencer touches(window);
        platform::TouchSequencer::Sample sample;
        sample.modifierFlags = c.modifiers;
        touches.down(1, {frame.midX(), frame.midY()}, sample);
        for (int i = 1; i <= 4; ++i) touches.move(1, {frame.midX() + 8 * i, frame.midY() + 3 * i}, sample);
        touches.up(1);
        if (c.copies) {
            ASSERT_TRUE(pumpMainLoopUntil([&] { return itemExists(folder / "A 2.lmz"); }));
            ASSERT_TRUE(pumpMainLoopUntil([&] { return screen->itemForFile(folder / "A 2.lmz").has_value(); }));
        } else {
            for (int i = 0; i < 20; ++i) platform::RunLoop::main().runOnce();
        }
        EXPECT_EQ(drawingNames(folder).size(), c.copies ? 2u : 1u);
        window->setRootViewController(nullptr);
    }
}

TEST_F(FilesScreenTest, TilesDragOutAsTheirFiles) {
    const auto folder = makeFolder("Desk|Work");
    const auto a = makeDrawing(folder, "A", Qt::red);
    auto screen = show(folder);
    settle(screen);
    auto items = screen->dragSource().itemsForFile(a, nullptr);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(FilesDropHandler::localDrawing(*items[0]), a);
    // Other programs get the drawing's file.
    auto mime = platform::mimeDataForDragItems(items);
    ASSERT_TRUE(mime);
    ASSERT_EQ(mime->urls().size(), 1);
    EXPECT_EQ(mime->urls()[0].toLocalFile().toStdString(), a.string());
    // A drawing already in the drag is not added again.
    auto session = platform::DragSession::create();
    session->addItems(items);
    EXPECT_TRUE(screen->dragSource().itemsForFile(a, session.get()).empty());
    // The grid lifts the tile under the finger, not the new-drawing tile.
    auto interaction = platform::CollectionViewDragDrop::dragInteraction(*screen->collectionView());
    ASSERT_TRUE(interaction);
    auto fresh = platform::DragSession::create();
    const auto tile = screen->cellForFile(a)->frame();
    fresh->moveTo(window, screen->collectionView()->convertPointTo({tile.midX(), tile.midY()}, nullptr));
    EXPECT_EQ(interaction->itemsForBeginningSession(*interaction, *fresh).size(), 1u);
    const auto creator = screen->collectionView()->cellForItem({0, 0})->frame();
    fresh->moveTo(window, screen->collectionView()->convertPointTo({creator.midX(), creator.midY()}, nullptr));
    EXPECT_TRUE(interaction->itemsForBeginningSession(*interaction, *fresh).empty());
}

// A drag lifted from the grid is the app's drag session until it goes, wherever it was
// let go: the screen follows it in its drag state, and a screen opened meanwhile (a
// sidebar folder under the drag, say) starts in its drag state and ends with it.
TEST_F(FilesScreenTest, ADragLastsAsLongAsItsSession) {
    const auto folder = makeFolder("Desk|Work");
    const auto other = makeFolder("Desk|Other");
    makeDrawing(folder, "A", Qt::red);
    auto screen = show(folder);
    settle(screen);
    auto interaction = platform::CollectionViewDragDrop::dragInteraction(*screen->collectionView());
    ASSERT_TRUE(interaction && interaction->sessionWillBegin);
    auto session = platform::DragSession::create();
    interaction->sessionWillBegin(*interaction, *session);
    EXPECT_TRUE(screen->isDragging());
    EXPECT_EQ(Config::localDragSession(), session);
    // A second lift while the first drag lasts keeps the first as the app's session.
    auto second = platform::DragSession::create();
    interaction->sessionWillBegin(*interaction, *second);
    EXPECT_EQ(Config::localDragSession(), session);
    second.reset();
    EXPECT_TRUE(screen->isDragging()) << "only the recorded session ends the drag";
    session.reset();
    EXPECT_FALSE(screen->isDragging());
    EXPECT_FALSE(Config::localDragSession());

    // Opened during a drag lifted elsewhere: in the drag state from the start.
    auto elsewhere = platform::DragSession::create();
    Config::setLocalDragSession(elsewhere);
    auto opened = show(other);
    settle(opened);
    EXPECT_TRUE(opened->isDragging());
    elsewhere.reset();
    EXPECT_FALSE(opened->isDragging());
}

TEST_F(FilesScreenTest, TilesLetGoOnTheBarsButtonsGetTheirActions) {
    // Each button does what selecting the drawing and pressing it would: Share offers the
    // Export menu (its zipped-file row asks where to put the file), Move asks which
    // folder, Delete asks first.
    struct Case {
        const char* name;
        std::shared_ptr<DropButton> FilesTitleBar::*button;
        std::function<void(platform::ViewController& asked, const Path& drawing)> answer;
        Path landsIn;  // empty: the folder a copy is exported to
    };
    const std::vector<Case> cases{
        {"share", &FilesTitleBar::shareButton,
         [&](platform::ViewController& asked, const Path&) {
             auto menu = dynamic_cast<platform::MenuViewController*>(&asked);
             ASSERT_TRUE(menu);
             ASSERT_TRUE(menu->chooseRowWithTitle("Lumigra file format"));
             std::shared_ptr<platform::DocumentPickerViewController> picker;
             ASSERT_TRUE(pumpMainLoopUntil([&] {
                 advance(0.1);
                 picker = std::dynamic_pointer_cast<platform::DocumentPickerViewController>(
                     window->rootViewController()->presentedViewController());
                 return picker != nullptr;
             }));
             EXPECT_EQ(picker->mode(), platform::DocumentPickerViewController::Mode::ExportToFolder);
             picker->didPickDocumentsAtURLs(*picker, {scratch.path()});
         },
         {}},
        {"move", &FilesTitleBar::moveButton,
         [](platform::ViewController& asked, const Path&) {
             auto sheet = dynamic_cast<platform::AlertController*>(&asked);
             ASSERT_TRUE(sheet);
             EXPECT_EQ(sheet->alertTitle, "Move 1 drawing to\u2026");
             sheet->performAction(sheet->preferredAction());
         },
         LibraryLayout::documentsDirectory() / "Desk|Other"},
        {"delete", &FilesTitleBar::deleteButton,
         [](platform::ViewController& asked, const Path&) {
             auto alert = dynamic_cast<platform::AlertController*>(&asked);
             ASSERT_TRUE(alert);
             EXPECT_EQ(alert->alertTitle, "Delete this drawing?");
             alert->performAction(alert->preferredAction());
         },
         LibraryLayout::trashURL()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(documents);
        const auto folder = makeFolder("Desk|Work");
        makeFolder("Desk|Other");
        std::filesystem::create_directories(LibraryLayout::trashURL());
        const auto a = makeDrawing(folder, "A", Qt::red);
        const auto b = makeDrawing(folder, "B", Qt::green);
        auto screen = show(folder);
        settle(screen);
        auto button = (*screen->titleBar()).*c.button;
        ASSERT_FALSE(button->isHidden());

        // Lift A's tile, carry it over the grid (its own folder takes nothing) and up to the button.
        const auto tile = screen->cellForFile(a)->convertRectTo(screen->cellForFile(a)->bounds(), nullptr);
        const auto target = button->convertRectTo(button->bounds(), nullptr);
        platform::TouchSequencer touches(window);
        touches.down(1, {tile.midX(), tile.midY()});
        advance(0.6);
        touches.move(1, {tile.midX() + 20, tile.midY() + 10});
        touches.move(1, {target.midX() - 40, target.midY() + 60});
        touches.move(1, {target.midX(), target.midY()});
        EXPECT_TRUE(button->backgroundColor().a > 0) << "the button under the drag is marked";
        render(std::string("files-tile-dragged-onto-") + c.name);
        touches.up(1);
        EXPECT_FALSE(button->backgroundColor().a > 0);
        advance(1);
        auto asked = screen->presentedViewController();
        ASSERT_TRUE(asked) << "nothing asked";
        c.answer(*asked, a);
        advance(1);
        const Path landed = (c.landsIn.empty() ? scratch.path() : c.landsIn) / "A.lmz";
        EXPECT_TRUE(pumpMainLoopUntil([&] { return itemExists(landed); })) << landed;
        EXPECT_EQ(itemExists(a), c.landsIn.empty()) << "only sharing keeps the drawing here";
        EXPECT_TRUE(itemExists(b));
        window->setRootViewController(nullptr);
    }

    // A file from another program is the grid's to import, not a button's to act on.
    const auto folder = makeFolder("Desk|Work");
    auto screen = show(folder);
    settle(screen);
    const auto picture = writePicture(scratch / "Outside.png", Qt::yellow, 20, 20);
    const auto target = screen->titleBar()->deleteButton->convertRectTo(screen->titleBar()->deleteButton->bounds(), nullptr);
    auto& controller = platform::DragDropController::shared();
    controller.externalEnter(window, {platform::DragItem::create(platform::ItemProvider::withContentsOfFile(picture))}, false,
                             {target.midX(), target.midY()});
    EXPECT_FALSE(screen->titleBar()->deleteButton->backgroundColor().a > 0);
    controller.externalLeave();
    EXPECT_TRUE(itemExists(picture));
}

TEST_F(FilesScreenTest, ActionsStopForDrawingsThatDidNotDownload) {
    const auto folder = makeFolder("Desk|Work");
    const auto here = makeDrawing(folder, "Here", Qt::red);
    // A placeholder whose drawing never arrives (no synced folder to download from).
    makeFile(folder / ".Away.lmz.icloud", "placeholder");
    auto screen = show(folder);
    settle(screen);
    ASSERT_TRUE(screen->itemForFile(folder / "Away.lmz"));
    screen->deleteFiles({folder / ".Away.lmz.icloud", here}, false);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return !itemExists(here); }));
    EXPECT_TRUE(itemExists(folder / ".Away.lmz.icloud"));
    EXPECT_NE(screen->lastProblem().find("1 drawing could not be downloaded"), std::string::npos) << screen->lastProblem();
}

// A drawing still in the cloud wears the cloud badge; the new-drawing tile shows the
// paper the next drawing gets, and follows when that paper changes.
TEST_F(FilesScreenTest, TilesShowTheCloudBadgeAndTheNextPaper) {
    const auto folder = makeFolder("Desk|Work");
    const auto here = makeDrawing(folder, "Here", Qt::red);
    makeFile(folder / ".Away.lmz.icloud", "placeholder");
    auto screen = show(folder);
    // The placeholder has no picture: its tile settles on "No preview", which is when the
    // badge must still be on.
    ASSERT_TRUE(pumpMainLoopUntil([&] {
        ThumbnailCache::shared().waitUntilIdle();
        platform::RunLoop::main().runOnce();
        window->layoutIfNeeded();
        auto drawn = screen->cellForFile(here), away = screen->cellForFile(folder / "Away.lmz");
        return drawn && away && drawn->preview() == FileCell::Preview::Ready &&
               away->preview() == FileCell::Preview::Failed;
    }));
    EXPECT_FALSE(screen->cellForFile(here)->isUbiquitous());
    EXPECT_TRUE(screen->cellForFile(folder / "Away.lmz")->isUbiquitous());
    // Without a picture of its own the tile shows the wide screen's built-in thumbnail.
    EXPECT_EQ(screen->cellForFile(folder / "Away.lmz")->imageView()->image(), FilesDefaultImage::named("files.default.landscape"));

    const auto paperColour = [&] {
        auto creator = std::dynamic_pointer_cast<FileCreatorCell>(screen->collectionView()->cellForItem({0, 0}));
        const QImage image = creator ? creator->paperImageView()->image().pixels : QImage();
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    };
    EXPECT_EQ(paperColour(), QColor("#ffeedd"));
    Document::setLastPaperSettings(PaperSettings::settingsWith("64x48x132", "#223344", "<<none>>"));
    screen->viewWillAppear(false);
    window->layoutIfNeeded();
    EXPECT_EQ(paperColour(), QColor("#223344"));
    render("files-cloud-badge-and-next-paper");
}

TEST_F(FilesScreenTest, ThumbnailsAreCachedByModificationAndFailuresStop) {
    const auto folder = makeFolder("Desk|Work");
    const auto file = makeFile(folder / "A.lmz");
    std::atomic<int> reads{0};
    ThumbnailCache cache([&](const Path& path) {
        ++reads;
        QImage image(8, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        return path.filename() == "Broken.lmz" ? QImage() : image;
    });
    int ready = 0;
    EXPECT_EQ(cache.thumbnail(file, [&](const Path&) { ++ready; }).state, ThumbnailCache::State::Loading);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return ready == 1; }));
    EXPECT_EQ(cache.thumbnail(file, {}).state, ThumbnailCache::State::Ready);
    EXPECT_EQ(reads.load(), 1);
    // Written again: read again.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
    EXPECT_EQ(cache.thumbnail(file, [&](const Path&) { ++ready; }).state, ThumbnailCache::State::Loading);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return ready == 2; }));
    EXPECT_EQ(reads.load(), 2);
    // A thumbnail that cannot be read is tried a bounded number of times, then reported.
    const auto broken = makeFile(folder / "Broken.lmz");
    cache.thumbnail(broken, [&](const Path&) { ++ready; });
    ASSERT_TRUE(pumpMainLoopUntil([&] { return ready == 3; }));
    cache.waitUntilIdle();
    EXPECT_EQ(reads.load(), 2 + ThumbnailCache::kMaximumTries);
    EXPECT_EQ(cache.thumbnail(broken, {}).state, ThumbnailCache::State::Failed);
    EXPECT_EQ(reads.load(), 2 + ThumbnailCache::kMaximumTries);
    // Asked for at a tile's size: read once more and scaled to fit it, the picture kept
    // for another size standing in meanwhile.
    const auto fitted = cache.thumbnail(file, [&](const Path&) { ++ready; }, QSize(6, 6));
    EXPECT_EQ(fitted.state, ThumbnailCache::State::Loading);
    EXPECT_EQ(fitted.image.size(), QSize(8, 4));
    ASSERT_TRUE(pumpMainLoopUntil([&] { return ready == 4; }));
    const auto small = cache.thumbnail(file, {}, QSize(6, 6));
    EXPECT_EQ(small.state, ThumbnailCache::State::Ready);
    EXPECT_EQ(small.image.size(), QSize(6, 3));
    EXPECT_EQ(reads.load(), 3 + ThumbnailCache::kMaximumTries);
}

TEST_F(FilesScreenTest, NarrowWindowsGetTheCompactForm) {
    const auto folder = makeFolder("Desk|Sketches");
    makeFolder("Desk|Other");
    makeDrawing(folder, "Wide 1", QColor(220, 40, 40));
    makeDrawing(folder, "Tall", QColor(40, 180, 60), false);
    makeDrawing(folder, "Wide 2", QColor(40, 80, 220));
    auto screen = show(folder, 390, 760);
    settle(screen);
    ASSERT_TRUE(screen->isCompact());
    const auto& frames = screen->layout()->frames();
    ASSERT_EQ(frames.size(), 4u);
    const double width = screen->collectionView()->bounds().size.width - 50;
    EXPECT_DOUBLE_EQ(frames[0].size.width, width);  // the new-drawing row spans the width
    EXPECT_DOUBLE_EQ(frames[0].size.height, 50);
    // Newest first: Wide 2 (landscape) and Tall (portrait) share a row; Wide 1 takes a row.
    EXPECT_DOUBLE_EQ(frames[1].minY(), frames[2].minY());
    EXPECT_NEAR(frames[2].maxX(), width, 0.5);
    EXPECT_DOUBLE_EQ(frames[3].size.width, width);
    // Share and move come only in select mode.
    EXPECT_TRUE(screen->titleBar()->shown().select);
    EXPECT_FALSE(screen->titleBar()->shown().share);
    render("files-compact");
    screen->enterSelectMode(FilesViewController::SelectKind::Any);
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(screen->layout()->frames()[0].size.height, 0);  // the row folds away
    EXPECT_TRUE(screen->titleBar()->shown().share);
    EXPECT_TRUE(screen->titleBar()->shown().move);
}

TEST_F(FilesScreenTest, TheCompactFormChoosesThePaperOfNewDrawingsInThePaperPanel) {
    const auto folder = makeFolder("Desk|Sketches");
    int paperScreens = 0;
    static int* counting = nullptr;
    counting = &paperScreens;
    FilesViewController::paperSettingsHook().replaceOnce(
        [](const auto& previous, FilesViewController& files, FilesViewController::PaperCompletion done) {
            if (counting) ++*counting;
            else previous(files, std::move(done));
        });
    auto screen = show(folder, 390, 760);
    settle(screen);
    ASSERT_TRUE(screen->isCompact());
    screen->navigateToSettings();
    auto panel = std::dynamic_pointer_cast<OptionPanelViewController>(screen->presentedViewController());
    ASSERT_TRUE(panel);
    EXPECT_EQ(paperScreens, 0);
    EXPECT_EQ(panel->title, "Paper");
    // The colour row (the panel has a present block), then the fourteen grains.
    ASSERT_EQ(panel->options().size(), 15u);
    EXPECT_EQ(panel->options()[0]->title, "Color");
    // A grain changes only the paper of the next new drawing: no drawing is made.
    panel->options()[2]->select();
    EXPECT_EQ(Document::lastPaperSettings().coreGrain(), "finegrain.paper.png");
    EXPECT_EQ(Document::lastPaperSettings().coreColor(), "#ffeedd");
    settle(screen);
    EXPECT_TRUE(screen->files().empty());
    counting = nullptr;
}

TEST(FilesKeysTest, KeysADesktopUserExpects) {
    using testing::key;
    struct Case {
        platform::KeyPress press;
        FilesKey expected;
    };
    for (const auto& c : std::vector<Case>{{key(0x50), FilesKey::Left},
                                           {key(0x28, "\r"), FilesKey::Open},
                                           {key(0x4C), FilesKey::Delete},
                                           {key(0x2A), FilesKey::Delete},
                                           {key(0x04, "a", platform::KeyModifierCommand), FilesKey::SelectAll},
                                           {key(0x07, "d", platform::KeyModifierCommand), FilesKey::Duplicate},
                                           {key(0x3B), FilesKey::Rename},
                                           {key(0x1A, "w", platform::KeyModifierCommand), FilesKey::Close},
                                           {key(0x29), FilesKey::Escape},
                                           {key(0x11, "n", platform::KeyModifierCommand), FilesKey::NewFile},
                                           {key(0x36, ",", platform::KeyModifierCommand), FilesKey::CustomizePaper},
                                           {key(0x11, "n"), FilesKey::None},
                                           {key(0x04, "a"), FilesKey::None},
                                           {key(0x4C, "", platform::KeyModifierShift), FilesKey::None}})
        EXPECT_EQ(filesKeyForPress(c.press), c.expected) << c.press.keyCode;
    EXPECT_EQ(movedFocus(std::nullopt, FilesKey::Right, 5, 2), 0u);
    EXPECT_EQ(movedFocus(4, FilesKey::Right, 5, 2), 4u);
    EXPECT_EQ(movedFocus(1, FilesKey::Down, 5, 2), 3u);
    EXPECT_EQ(movedFocus(3, FilesKey::Down, 5, 2), 3u);
    EXPECT_EQ(movedFocus(std::nullopt, FilesKey::Right, 0, 2), std::nullopt);
}

}  // namespace
}  // namespace lumigra::library

namespace lumigra::library {
namespace {

// The files screen under a drawing in the navigation stack: shown when the drawing goes.
TEST_F(FilesScreenTest, UnderACanvasInTheStackItShowsWhenTheCanvasGoes) {
    const auto folder = makeFolder("Desk|Sketches");
    makeDrawing(folder, "Red", QColor(220, 40, 40));
    auto files = FilesViewController::make(folder);
    auto navigation = FilesNavigationController::create();
    navigation->setViewControllers({files, platform::ViewController::make<platform::ViewController>()}, false);
    window = platform::Window::create(platform::Rect(0, 0, 1024, 768));
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    navigation->popToRootViewControllerAnimated(true);
    advance(1);
    window->layoutIfNeeded();
    settle(files);
    EXPECT_EQ(files->titleBar()->titleLabel->text(), "Sketches");
    EXPECT_GT(files->titleBar()->titleLabel->frame().size.width, 0);
    EXPECT_EQ(files->files().size(), 1u);
    render("files-after-pop");
}

}  // namespace
}  // namespace lumigra::library
