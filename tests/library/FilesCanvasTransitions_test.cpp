// The moves between the files screen and the canvas, headless on virtual time: where
// the opened tile grows to (and when it turns), where the folder header steps aside and
// the panels slide in from; both moves read at their start, half way and end (frames,
// alphas, turns) and what they leave behind; and which place a drawing opens from for
// each way the window shows the library.

#include "library/screens/files/FileCell.h"
#include "library/screens/files/FilesCanvasGeometry.h"
#include "library/screens/files/FilesLayout.h"
#include "library/screens/files/FilesImport.h"
#include "library/screens/files/FilesNavigationController.h"
#include "library/screens/files/FilesTitleBar.h"
#include "library/screens/files/FilesTransitions.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/root/CanvasOpening.h"
#include "library/screens/root/RootSplitViewController.h"
#include "platform/view/collection/CollectionView.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/navigation/NavigationController.h"
#include "platform/view/transitions/Transitioning.h"
#include "support/FilesScreenFixture.h"
#include "tests/common/MainLoop.h"
#include "tests/common/SettleWindow.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <numbers>

namespace lumigra::library {
namespace {

using platform::Rect;
using platform::View;
using testing::pumpMainLoopUntil;
constexpr double kQuarter = std::numbers::pi / 2;

void expectRect(const Rect& actual, const Rect& expected, const std::string& what, double within = 0.01) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, within) << what;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, within) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, within) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, within) << what;
}

Rect lerp(const Rect& a, const Rect& b, double t) {
    return {a.origin.x + (b.origin.x - a.origin.x) * t, a.origin.y + (b.origin.y - a.origin.y) * t,
            a.size.width + (b.size.width - a.size.width) * t, a.size.height + (b.size.height - a.size.height) * t};
}

TEST(FilesCanvasGeometry, TheGrownTileFillsWhatItCanAndTurnsWhenItLiesAcrossTheScreen) {
    const Rect landscape(0, 0, 1024, 768), portrait(0, 0, 768, 1024);
    struct Case {
        const char* name;
        Rect tile;
        double aspect;
        Rect screen;
        Rect box;
        double rotation;
    };
    for (const auto& c : std::vector<Case>{
             // t × C = 768 is not above D: the turned box is the width of the screen.
             {"portrait drawing, landscape screen", {10, 10, 60, 80}, 0.75, landscape, {0, 0, 1024, 768}, kQuarter},
             {"landscape drawing filling the screen", {10, 10, 80, 60}, 4.0 / 3, landscape, {0, 0, 1024, 768}, 0},
             {"wide drawing, bands above and below", {10, 10, 80, 40}, 2, landscape, {0, 128, 1024, 512}, 0},
             {"tall portrait drawing turned", {10, 10, 40, 80}, 0.5, landscape, {0, 128, 1024, 512}, kQuarter},
             {"square drawing never turns", {10, 10, 60, 60}, 1, landscape, {128, 0, 768, 768}, 0},
             // t × C above D: the turned box takes the height of the screen.
             {"landscape drawing, portrait screen", {10, 10, 80, 60}, 4.0 / 3, portrait, {0, 0, 768, 1024}, kQuarter},
             {"wide drawing, portrait screen", {10, 10, 80, 40}, 2, portrait, {128, 0, 512, 1024}, kQuarter},
             {"portrait drawing, portrait screen", {10, 10, 60, 80}, 0.75, portrait, {0, 0, 768, 1024}, 0},
         }) {
        const auto grown = grownTile(c.tile, c.aspect, c.screen.size, c.screen);
        expectRect(grown.box, c.box, c.name);
        EXPECT_NEAR(grown.rotation, c.rotation, 1e-9) << c.name;
        // The tile's own size, turned, covers the box.
        const bool turned = c.rotation != 0;
        EXPECT_NEAR(grown.size.width, turned ? c.box.size.height : c.box.size.width, 0.01) << c.name;
        EXPECT_NEAR(grown.size.height, turned ? c.box.size.width : c.box.size.height, 0.01) << c.name;
    }
    // Centred in the container, wherever it sits.
    expectRect(grownTile({0, 0, 80, 40}, 2, {1024, 768}, {100, 50, 1024, 768}).box, {100, 178, 1024, 512}, "offset");
}

TEST(FilesCanvasGeometry, TheHeaderStepsAsideAndThePanelsStartBeyondTheirEdge) {
    expectRect(folderHeaderAside({0, 0, 1024, 120}, true), {0, -60, 1024, 120}, "vertical: up");
    expectRect(folderHeaderAside({300, 0, 724, 120}, false), {375, 0, 724, 120}, "horizontal: right");
    const auto below = panelSlideOffset({0, 706, 768, 62}, 1024, true);
    EXPECT_DOUBLE_EQ(below.x, 0);
    EXPECT_DOUBLE_EQ(706 + below.y, 1024);
    const auto left = panelSlideOffset({4, 80, 60, 600}, 768, false);
    EXPECT_DOUBLE_EQ(4 + left.x, -60);
    EXPECT_DOUBLE_EQ(left.y, 0);
}

class FilesCanvasTransitionTest : public testing::FilesInLibraryFixture {
protected:
    // A drawing made by importing a picture of one colour.
    Path makeDrawing(const Path& folder, const std::string& name, int width, int height) {
        const auto picture = scratch / (name + ".png");
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(200, 60, 60));
        image.save(QString::fromStdString(picture.string()));
        Path made;
        bool done = false;
        FilesImport::importFile(picture, folder, [&](const Path& drawing, platform::ErrorPtr) {
            made = drawing;
            done = true;
        });
        EXPECT_TRUE(pumpMainLoopUntil([&] { return done; }));
        return made;
    }
    void showRoot(const std::shared_ptr<platform::ViewController>& root, double width = 1024, double height = 768) {
        window = platform::Window::create(Rect(0, 0, width, height));
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
    }
    void settle() {
        for (int i = 0; i < 40; ++i) {
            ThumbnailCache::shared().waitUntilIdle();
            testing::settleWindow(*window, 1);
        }
    }
    // Until every tile in sight shows its preview in its drawing's orientation.
    void settleTiles(const std::shared_ptr<FilesViewController>& files) {
        pumpMainLoopUntil([&] {
            ThumbnailCache::shared().waitUntilIdle();
            testing::settleWindow(*window, 1);
            for (const auto& cell : files->collectionView()->visibleCells())
                if (auto tile = std::dynamic_pointer_cast<FileCell>(cell); tile && tile->preview() == FileCell::Preview::Loading)
                    return false;
            return files->layout()->estimatedItems().empty();
        });
    }
    // A folder of three drawings, the middle one portrait, shown on its own (as the
    // files screen sits in a transition's container) or in a files stack.
    std::shared_ptr<FilesViewController> showFolder(bool inStack) {
        folder = makeFolder("Desk|Sketches");
        makeDrawing(folder, "A", 80, 60);
        portrait = makeDrawing(folder, "B", 60, 80);
        makeDrawing(folder, "C", 80, 60);
        auto files = FilesViewController::make(folder);
        if (inStack) stack = FilesNavigationController::create(files);
        showRoot(inStack ? std::static_pointer_cast<platform::ViewController>(stack) : files);
        settleTiles(files);
        EXPECT_EQ(files->files().size(), 3u);
        return files;
    }
    std::shared_ptr<platform::TransitionContext> run(platform::AnimatedTransitioning& transition,
                                                     const std::shared_ptr<platform::ViewController>& from,
                                                     const std::shared_ptr<platform::ViewController>& to) {
        platform::TransitionContext::Setup setup;
        setup.container = window;
        setup.from = from;
        setup.to = to;
        setup.animated = true;
        setup.onComplete = [this](bool did) { completed = did; };
        auto context = std::make_shared<platform::TransitionContext>(std::move(setup));
        transition.animateTransition(*context);
        return context;
    }
    static void advance(double seconds) { platform::FrameClock::shared().advance(seconds); }
    // From the start to half way, then to the end but a hair, so the end is read before
    // the move cleans up (the curve is flat there: what shows is the end).
    static void advanceHalfWay(double t, double duration) {
        if (t == 0) advance(duration / 2);
        else if (t == 0.5) advance(duration / 2 - 1e-4);
    }
    static Rect shownFrame(const View& view) {
        const auto bounds = view.layer()->presentation<Rect>("bounds");
        const auto centre = view.layer()->presentation<platform::Point>("position");
        return {centre.x - bounds.size.width / 2, centre.y - bounds.size.height / 2, bounds.size.width, bounds.size.height};
    }
    static double shownAlpha(const View& view) { return view.layer()->presentation<double>("opacity"); }
    static double shownTurn(const View& view) {
        const auto t = view.layer()->presentation<platform::AffineTransform>("transform");
        return std::atan2(t.b, t.a);
    }

    testing::TemporaryFolder scratch;
    Path folder, portrait;
    std::shared_ptr<FilesNavigationController> stack;
    std::optional<bool> completed;
};

// Opening the portrait drawing in a landscape window: its tile grows and turns into the
// middle of the window, the other tiles fade, the header goes 75 points right and the
// canvas screen comes in; at the end only the canvas screen is left and the files
// screen is whole again.
TEST_F(FilesCanvasTransitionTest, OpeningGrowsTheTileWhileTheRestFadesAndStepsAside) {
    auto files = showFolder(false);
    files->setLastOpenedURL(portrait);
    const auto tileStart = *files->tileFrameInWindow(portrait);
    const auto headerStart = files->titleBar()->convertRectTo(files->titleBar()->bounds(), nullptr);
    const auto tilesInSight = files->collectionView()->visibleCells().size();
    ASSERT_GE(tilesInSight, 3u);
    ASSERT_LT(tileStart.size.width, tileStart.size.height) << "a portrait tile";
    auto canvas = platform::ViewController::make<platform::ViewController>();
    FilesToCanvasTransition transition(files, canvas);
    transition.vertical = false;
    run(transition, files, canvas);

    // Bottom to top: the files screen, the other tiles, the grown tile, the canvas
    // screen, the header's picture.
    const auto& layers = window->subviews();
    ASSERT_EQ(layers.size(), 1 + (tilesInSight - 1) + 3);
    EXPECT_EQ(layers.front(), files->view());
    const std::vector<std::shared_ptr<View>> others(layers.begin() + 1, layers.end() - 3);
    const auto tile = layers[layers.size() - 3];
    EXPECT_EQ(layers[layers.size() - 2], canvas->view());
    const auto header = layers.back();
    EXPECT_TRUE(files->collectionView()->isHidden());
    EXPECT_TRUE(files->titleBar()->isHidden());

    const Rect tileEnd(0, 0, 1024, 768);  // turned: 768 × 1024 of its own
    const Rect headerEnd = headerStart.offsetBy(75, 0);
    for (double t : {0.0, 0.5, 1.0}) {
        const std::string at = "t = " + std::to_string(t);
        // Its own (unturned) frame: 768 × 1024 about the window's middle at the end.
        if (t == 0) expectRect(shownFrame(*tile), tileStart, at);
        if (t == 1) expectRect(shownFrame(*tile), Rect(128, -128, 768, 1024), at);
        EXPECT_NEAR(shownTurn(*tile), kQuarter * t, 1e-6) << at;
        for (const auto& other : others) EXPECT_NEAR(shownAlpha(*other), 1 - t, 1e-6) << at;
        EXPECT_NEAR(shownAlpha(*canvas->view()), t, 1e-6) << at;
        expectRect(shownFrame(*header), lerp(headerStart, headerEnd, t), at);
        if (t == 0.5) {
            // Half way in size and place (the turn is read above).
            const auto half = shownFrame(*tile);
            EXPECT_NEAR(half.size.width, (tileStart.size.width + 768) / 2, 0.01);
            EXPECT_NEAR(half.center().x, (tileStart.center().x + tileEnd.center().x) / 2, 0.01);
            EXPECT_NEAR(half.center().y, (tileStart.center().y + tileEnd.center().y) / 2, 0.01);
        }
        advanceHalfWay(t, FilesToCanvasTransition::kDuration);
    }
    // The turned tile covers the window.
    const auto turned = tile->transform().applyToSize(tile->bounds().size);
    EXPECT_NEAR(std::abs(turned.width), 1024, 0.01);
    EXPECT_NEAR(std::abs(turned.height), 768, 0.01);

    advance(0.01);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return completed.has_value(); }));
    EXPECT_TRUE(*completed);
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(window->subviews().front(), canvas->view());
    EXPECT_DOUBLE_EQ(canvas->view()->alpha(), 1);
    EXPECT_FALSE(files->collectionView()->isHidden());
    EXPECT_FALSE(files->titleBar()->isHidden());
}

// Coming back, the drawing (no engine canvas here: it starts from nothing at the corner)
// shrinks into its tile, the other tiles fade in, the header slides back from 75 points
// right, and the stack's bar takes no input until the files are back.
TEST_F(FilesCanvasTransitionTest, LeavingShrinksTheDrawingIntoItsTileAndLocksTheBarMeanwhile) {
    auto files = showFolder(true);
    files->setLastOpenedURL(portrait);
    const auto tileEnd = *files->tileFrameInWindow(portrait);
    const auto headerHome = files->titleBar()->convertRectTo(files->titleBar()->bounds(), nullptr);
    const auto tilesInSight = files->collectionView()->visibleCells().size();
    // The canvas is on screen: the files screen is off it.
    auto canvas = platform::ViewController::make<platform::ViewController>();
    window->setRootViewController(canvas);
    settle();
    auto bar = stack->navigationBar();
    ASSERT_TRUE(bar->isUserInteractionEnabled());

    CanvasToFilesTransition transition(canvas, files);
    transition.vertical = false;
    run(transition, canvas, files);
    // Bottom to top: the files screen, the other tiles, the drawing, the header's
    // picture, the canvas screen.
    const auto& layers = window->subviews();
    ASSERT_EQ(layers.size(), 1 + (tilesInSight - 1) + 3);
    EXPECT_EQ(layers.front(), files->view());
    EXPECT_EQ(layers.back(), canvas->view());
    const std::vector<std::shared_ptr<View>> others(layers.begin() + 1, layers.end() - 3);
    const auto tile = layers[layers.size() - 3];
    const auto header = layers[layers.size() - 2];

    for (double t : {0.0, 0.5, 1.0}) {
        const std::string at = "t = " + std::to_string(t);
        expectRect(shownFrame(*tile), lerp(Rect(0, 0, 0, 0), tileEnd, t), at);
        for (const auto& other : others) EXPECT_NEAR(shownAlpha(*other), t, 1e-6) << at;
        EXPECT_NEAR(shownAlpha(*canvas->view()), 1 - t, 1e-6) << at;
        expectRect(shownFrame(*header), lerp(headerHome.offsetBy(75, 0), headerHome, t), at);
        EXPECT_FALSE(bar->isUserInteractionEnabled()) << at;
        advanceHalfWay(t, CanvasToFilesTransition::kDuration);
    }
    advance(0.01);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return completed.has_value(); }));
    EXPECT_TRUE(*completed);
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(window->subviews().front(), files->view());
    EXPECT_TRUE(bar->isUserInteractionEnabled());
    EXPECT_FALSE(files->collectionView()->isHidden());
    EXPECT_FALSE(files->titleBar()->isHidden());
    EXPECT_DOUBLE_EQ(canvas->view()->alpha(), 1);
}

// The paper taken from the canvas before its drawing closed: the drawing starts there,
// turned as the canvas turned it and in points (pixels over the pixel scale), showing
// the canvas's picture of it.
TEST_F(FilesCanvasTransitionTest, LeavingStartsFromThePaperTheCanvasShowedBeforeItClosed) {
    auto files = showFolder(true);
    files->setLastOpenedURL(portrait);
    auto canvas = platform::ViewController::make<platform::ViewController>();
    window->setRootViewController(canvas);
    settle();
    CanvasPaper paper;
    paper.centre[0] = 1024, paper.centre[1] = 768, paper.size[0] = 600, paper.size[1] = 800;
    paper.rotation = 0.3f, paper.scale = 2;
    QImage picture(60, 80, QImage::Format_RGB32);
    picture.fill(Qt::red);
    paper.picture = {picture, 1};
    CanvasToFilesTransition transition(canvas, files, paper);
    transition.vertical = false;
    run(transition, canvas, files);
    const auto& layers = window->subviews();
    auto tile = std::dynamic_pointer_cast<platform::ImageView>(layers[layers.size() - 3]);
    ASSERT_TRUE(tile);
    expectRect(shownFrame(*tile), Rect(512 - 150, 384 - 200, 300, 400), "the paper on screen");
    EXPECT_NEAR(shownTurn(*tile), 0.3, 1e-6);
    EXPECT_EQ(tile->image().pixels.pixelColor(10, 10).rgb(), QColor(Qt::red).rgb());
    advance(CanvasToFilesTransition::kDuration + 0.01);
    EXPECT_TRUE(pumpMainLoopUntil([&] { return completed.has_value(); }));
}

// Which place the drawing opens from: a files stack, the library's root with the
// folder beside the sidebar, the narrow window's one stack; nothing from the carousel
// or from another folder's screen.
TEST_F(FilesCanvasTransitionTest, EachPlaceAFolderIsShownIsWhereItsDrawingsOpenFrom) {
    folder = makeFolder("Desk|Sketches");
    const auto other = makeFolder("Desk|Trips");
    makeDrawing(folder, "A", 80, 60);

    auto files = FilesViewController::make(folder);
    showRoot(FilesNavigationController::create(files));
    auto opening = canvasOpeningFrom(window->rootViewController(), folder);
    EXPECT_EQ(opening.place, CanvasOpeningPlace::filesStack);
    EXPECT_EQ(opening.files, files);
    EXPECT_EQ(canvasOpeningFrom(window->rootViewController(), other).place, CanvasOpeningPlace::none);

    struct Case {
        double width;
        CanvasOpeningPlace place;
    };
    for (const auto& c : {Case{1200, CanvasOpeningPlace::rootSplit}, Case{480, CanvasOpeningPlace::narrowStack}}) {
        auto root = RootSplitViewController::create();
        showRoot(root, c.width);
        EXPECT_EQ(canvasOpeningFrom(root, folder).place, CanvasOpeningPlace::none) << "carousel or sidebar, " << c.width;
        root->showFolder(folder, false);
        settle();
        opening = canvasOpeningFrom(root, folder);
        EXPECT_EQ(opening.place, c.place) << c.width;
        ASSERT_TRUE(opening.files) << c.width;
        EXPECT_EQ(opening.files, root->activeNavigation()->topViewController());
        EXPECT_EQ(canvasOpeningFrom(root, other).place, CanvasOpeningPlace::none) << c.width;
    }
}

// From the library's root the tile grows out of the folder's screen beside the sidebar,
// over the library, which leaves the window at the end: only the new root is left.
TEST_F(FilesCanvasTransitionTest, FromTheLibrarysRootTheTileGrowsOverTheLibraryWhichThenLeaves) {
    folder = makeFolder("Desk|Sketches");
    const auto drawing = makeDrawing(folder, "A", 80, 60);
    auto root = RootSplitViewController::create(folder);
    showRoot(root, 1200, 800);
    auto opening = canvasOpeningFrom(root, folder);
    ASSERT_EQ(opening.place, CanvasOpeningPlace::rootSplit);
    settleTiles(opening.files);
    opening.files->setLastOpenedURL(drawing);
    const auto tileStart = *opening.files->tileFrameInWindow(drawing);
    EXPECT_GE(tileStart.origin.x, 300) << "beside the sidebar";

    auto canvas = platform::ViewController::make<platform::ViewController>();
    auto canvasStack = FilesNavigationController::create(FilesViewController::make(folder));
    canvasStack->pushViewController(canvas, false);
    zoomIntoCanvas(window, root, canvasStack, opening, canvas, [&] { window->setRootViewController(canvasStack); });
    EXPECT_EQ(window->rootViewController(), canvasStack);
    EXPECT_EQ(window->subviews().front(), root->view());
    // The grown tile is the one above the library's other tiles.
    const auto& layers = window->subviews();
    auto tile = std::find_if(layers.begin(), layers.end(), [&](const auto& view) {
        const auto frame = shownFrame(*view);
        return std::dynamic_pointer_cast<platform::ImageView>(view) && std::abs(frame.origin.x - tileStart.origin.x) < 0.01 &&
               std::abs(frame.origin.y - tileStart.origin.y) < 0.01 && std::abs(frame.size.width - tileStart.size.width) < 0.01;
    });
    ASSERT_NE(tile, layers.end()) << layers.size() << " views; the tile was at " << tileStart.origin.x << ","
                                  << tileStart.origin.y << " " << tileStart.size.width;
    const auto grown = *tile;
    advance(FilesToCanvasTransition::kDuration / 2);
    EXPECT_GT(shownFrame(*grown).size.width, tileStart.size.width);
    advance(FilesToCanvasTransition::kDuration);
    settle();
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(window->subviews().front(), canvasStack->view());
    EXPECT_FALSE(opening.files->collectionView()->isHidden());
}

}  // namespace
}  // namespace lumigra::library
