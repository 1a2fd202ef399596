// The folder covers of the carousel: each button of a cover and a tap on its title lead
// to their action (and a tap on them never also opens the folder), the cover's own rules
// (scaling from its design, the owner colours, the buttons' contrast, the menu flags),
// and the carousel's movements (the background fade, the press, a cover sliding away to
// be deleted and a new one growing in), read at the start, the middle and the end.

#include "library/screens/cloudsettings/CloudSettingsViewController.h"
#include "library/screens/folders/FolderCarouselBackground.h"
#include "library/screens/folders/FolderCoverGlyphs.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/root/FolderStandInViewController.h"
#include "library/screens/root/RootSplitViewController.h"
#include "library/screens/settings/FolderSettingsViewController.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/share/ItemProvider.h"
#include "platform/view/core/Window.h"
#include "platform/view/dragdrop/DragSession.h"
#include "platform/view/dragdrop/DropInteraction.h"
#include "platform/view/input/TouchSequencer.h"
#include "platform/view/navigation/NavigationController.h"
#include "platform/view/render/OwnSizeContents.h"
#include "platform/view/render/ViewRenderer.h"
#include "support/FakeSyncedFolderProvider.h"
#include "support/LibraryFixture.h"
#include "support/PreviewDrawing.h"
#include "tests/common/KeepRender.h"
#include "tests/common/QtApplication.h"
#include "tests/common/SettleWindow.h"
#include "ui/screens/ViewControllerUtils.h"

#include <gtest/gtest.h>

namespace lumigra::library {
namespace {

namespace fs = std::filesystem;
using platform::Point;

class FolderCoversTest : public testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        testing::ensureQtApplication();
        platform::FrameClock::shared().useVirtualTime();
        savedHelp = ViewControllerUtils::helpGroupPresenter();
        ViewControllerUtils::helpGroupPresenter() = [this](platform::ViewController&, const std::string& group) {
            helpShown.push_back(group);
        };
        RootSplitViewController::setFolderScreenFactory([this](const Path& folder) {
            opened.push_back(folder);
            return std::static_pointer_cast<platform::ViewController>(FolderStandInViewController::create(folder));
        });
    }
    void TearDown() override {
        touches.reset();
        window.reset();
        ViewControllerUtils::helpGroupPresenter() = savedHelp;
        RootSplitViewController::setFolderScreenFactory(nullptr);
        LibraryTest::TearDown();
    }
    std::shared_ptr<RootSplitViewController> open() {
        auto root = RootSplitViewController::create();
        window = platform::Window::create(platform::Rect(0, 0, 1024, 768));
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        touches = std::make_unique<platform::TouchSequencer>(window);
        settle();
        return root;
    }
    void settle() { testing::settleWindow(*window, 20); }
    // A click at the middle of a rectangle of `view`.
    void tap(const platform::View& view, const platform::Rect& rect) {
        const Point at = view.convertPointTo({rect.midX(), rect.midY()}, nullptr);
        touches->down(1, at);
        touches->up(1);
        settle();
    }
    void tap(const platform::View& view) { tap(view, view.bounds()); }
    std::shared_ptr<FolderCoverView> centredCover(FoldersViewController& folders) {
        return folders.carousel()->coverViewAtIndex(folders.carousel()->centredIndex());
    }

    std::vector<std::string> helpShown;
    std::vector<Path> opened;
    std::function<void(platform::ViewController&, const std::string&)> savedHelp;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TouchSequencer> touches;
};

TEST_F(FolderCoversTest, EachButtonOfTheCentredCoverLeadsToItsAction) {
    const auto synced = fs::path(home) / "Sync";
    fs::create_directories(synced / "Desk|Trips");
    fs::create_directories(synced / "Desk|Sketches");
    SyncedFolder::setProvider(std::make_shared<testing::FakeSyncedFolderProvider>(synced));
    SyncedFolder::setSyncEnabled(true);
    auto root = open();
    auto folders = root->folders();
    ASSERT_TRUE(folders->centredItem() && folders->centredItem()->isUserFolder());
    const Path folder = folders->centredItem()->url();
    auto cover = centredCover(*folders);
    ASSERT_TRUE(cover);
    for (const auto& button : {cover->settingsButton, cover->cloudButton, cover->helpButton})
        EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(cover->cloudImageName(), std::optional<std::string>("lm20.cloud.sync.on"));
    testing::keepRender(*window, "folder-cover-buttons");

    // Help: the folders screen's cards.
    tap(*cover->helpButton);
    EXPECT_EQ(helpShown, std::vector<std::string>{"folders.main"});

    // Cloud: the folder's sharing panel.
    tap(*cover->cloudButton);
    auto panel = std::dynamic_pointer_cast<CloudSettingsViewController>(folders->presentedViewController());
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->folderURL());
    EXPECT_EQ(panel->folderURL()->filename(), folder.filename());
    folders->dismissViewControllerAnimated(false);
    settle();

    // The title: the rename dialog.
    tap(*cover, cover->titleFrame());
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(folders->presentedViewController());
    ASSERT_TRUE(alert) << "no rename dialog";
    EXPECT_EQ(alert->textFields().size(), 1u);
    folders->dismissViewControllerAnimated(false);
    settle();

    // Settings: the folder's settings screen, pushed.
    tap(*cover->settingsButton);
    auto settings = std::dynamic_pointer_cast<FolderSettingsViewController>(root->navigation()->topViewController());
    ASSERT_TRUE(settings);
    root->showFolders(false);
    settle();
    // None of these taps also opened the folder.
    EXPECT_TRUE(opened.empty());

    // A button on the cover beside the centre only brings that cover to the centre (the
    // last folder's, the first learning page centred).
    auto last = folders->carousel()->count() - 1;
    while (last > 0 && !folders->items()[last - 1].isUserFolder()) --last;
    folders->carousel()->scrollToIndex(last, false);
    settle();
    const auto beside = last - 1;
    auto neighbour = folders->carousel()->coverViewAtIndex(beside);
    ASSERT_TRUE(neighbour && folders->items()[beside].isUserFolder());
    tap(*neighbour->settingsButton);
    EXPECT_EQ(folders->carousel()->centredIndex(), beside);
    EXPECT_EQ(root->navigation()->viewControllers().size(), 1u);

    // The trash's cover has none of a folder's buttons, though its view may have shown one.
    folders->carousel()->scrollToIndex(0, false);
    settle();
    auto trash = folders->carousel()->coverViewAtIndex(0);
    ASSERT_TRUE(trash);
    for (const auto& button : {trash->settingsButton, trash->cloudButton, trash->helpButton})
        EXPECT_TRUE(button->isHidden());
    EXPECT_FALSE(trash->hasTitleLabelTapHandler());
}

TEST_F(FolderCoversTest, AFolderOfALocalLibraryHasNoCloudButton) {
    makeFolder("Desk|Trips");
    auto root = open();
    auto cover = centredCover(*root->folders());
    ASSERT_TRUE(cover);
    EXPECT_TRUE(cover->cloudButton->isHidden());
    EXPECT_FALSE(cover->settingsButton->isHidden());
    // A click where the cloud would be opens nothing.
    tap(*cover->cloudButton);
    EXPECT_FALSE(root->folders()->presentedViewController());
}

TEST_F(FolderCoversTest, TheCoverScalesFromItsDesignAndColoursItsTextAndButtons) {
    auto cover = platform::View::make<FolderCoverView>();
    cover->setFrame({0, 0, 749, 564});
    const auto design = FolderCoverMetrics::design(false);
    cover->setSettingsHandler([] {});
    cover->layoutWithRatio(0.5);
    cover->layoutWithRatio(2);
    cover->layoutIfNeeded();
    // From the design each time, never compounded.
    EXPECT_DOUBLE_EQ(cover->metrics().cornerRadius, design.cornerRadius * 2);
    EXPECT_DOUBLE_EQ(cover->metrics().titleSize, design.titleSize * 2);
    EXPECT_DOUBLE_EQ(cover->settingsButton->frame().width(), design.buttonSide * 2);

    // Title and owner: this machine's folders in one colour, the others' in another,
    // applied when the owner is set.
    const QColor mine(255, 255, 255), theirs(250, 200, 120);
    cover->setOwnerTextColor(mine);
    cover->setTextColor(theirs);
    cover->setOwner("Desk");
    EXPECT_EQ(cover->content().textColour, mine);
    cover->setOwner("Laptop");
    EXPECT_EQ(cover->content().textColour, theirs);
    cover->setTextColor(Qt::red);
    EXPECT_EQ(cover->content().textColour, theirs);

    // The buttons take the colour that stands out on the background.
    struct Case {
        const char* hex;
        platform::ViewColor tint;
    };
    for (const Case& c : {Case{"ffffff", platform::ViewColor::black()}, Case{"101418", platform::ViewColor::white()}}) {
        FolderCoverContent content;
        content.settings = FolderSettings::settingsWithHexColor(c.hex);
        cover->setContent(content);
        EXPECT_EQ(cover->settingsButton->tintColor(), c.tint) << c.hex;
        // A new size redraws the glyphs in the tint found for this content, and the
        // glyph drawn once is the one every cover of that size and tint shows.
        cover->layoutWithRatio(1);
        const double side = cover->metrics().buttonSide;
        EXPECT_EQ(cover->settingsButton->tintColor(), c.tint) << c.hex;
        EXPECT_EQ(cover->settingsButton->imageForState(platform::ControlStateNormal), folderCoverGlyph("gear", c.tint, side)) << c.hex;
        const QImage pixels = folderCoverGlyph("gear", c.tint, side).pixels;
        // Inked between two teeth, halfway out of the hole.
        EXPECT_EQ(pixels.pixelColor(int(pixels.width() * 0.685), int(pixels.height() * 0.577)).rgba(), c.tint.toQColor().rgba()) << c.hex;
        // Inked where a tooth meets the rim, too: no gap between the two.
        EXPECT_EQ(pixels.pixelColor(int(pixels.width() * 0.76), pixels.height() / 2).rgba(), c.tint.toQColor().rgba()) << c.hex;
        cover->layoutWithRatio(2);
    }
    EXPECT_NE(folderCoverGlyph("gear", platform::ViewColor::black(), 20), folderCoverGlyph("gear", platform::ViewColor::white(), 20));
    EXPECT_NE(folderCoverGlyph("gear", platform::ViewColor::black(), 20), folderCoverGlyph("gear", platform::ViewColor::black(), 21));

    // Without a handler a button takes no touches.
    const Point onSettings = {cover->settingsButton->frame().midX(), cover->settingsButton->frame().midY()};
    EXPECT_EQ(cover->hitTest(onSettings), cover->settingsButton);
    cover->setSettingsHandler({});
    EXPECT_NE(cover->hitTest(onSettings), cover->settingsButton);

    // The menu button: hidden until asked for; in use, it takes the cloud's place and
    // the cloud moves below it.
    EXPECT_TRUE(cover->isMenuButtonHidden());
    cover->setMenuButtonHidden(false);
    EXPECT_FALSE(cover->isMenuButtonHidden());
    cover->setCloudImageName("lm20.cloud.sync");
    cover->layoutIfNeeded();
    const double cloudTop = cover->cloudButton->frame().minY();
    cover->setHasMenuButton(true);
    cover->layoutIfNeeded();
    EXPECT_GT(cover->cloudButton->frame().minY(), cloudTop);
    EXPECT_DOUBLE_EQ(cover->cloudButton->frame().minX(), cover->menuButton->frame().minX());
}

// The slanted stripes are drawn in slabs of pixel rows: wherever the picture's scale and
// offset put them, the slabs meet without a seam and cover what whole stripes cover.
TEST(FolderCoverPatterns, SlantedStripesDrawnInSlabsLeaveNoSeam) {
    const QRectF front(0, 13.4, 300, 212.6);
    const QColor ground(59, 130, 246), stripe = ground.lighter(135);
    for (const double scale : {1.0, 1.37, 2.0}) {
        const QSize pixels(int(std::ceil(300 * scale)), int(std::ceil(230 * scale)));
        QImage slabs(pixels, QImage::Format_ARGB32_Premultiplied), whole(pixels, QImage::Format_ARGB32_Premultiplied);
        slabs.fill(Qt::transparent);
        whole.fill(Qt::transparent);
        {
            QPainter p(&slabs);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(0.3, 0.6);
            p.scale(scale, scale);
            FolderCoverView::drawBackground(p, front, FolderSettings::settingsWithPattern("1"), {});
        }
        {
            // The same stripes, each drawn whole and left to the clip.
            QPainter p(&whole);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(0.3, 0.6);
            p.scale(scale, scale);
            p.setClipRect(front);
            p.fillRect(front, ground);
            p.setPen(Qt::NoPen);
            p.setBrush(stripe);
            const double step = std::max(8.0, front.width() / 14);
            for (double x = front.left() - front.height(); x < front.right(); x += step * 2)
                p.drawPolygon(QPolygonF{{x, front.bottom()}, {x + step, front.bottom()}, {x + step + front.height(), front.top()},
                                        {x + front.height(), front.top()}});
        }
        int worst = 0;
        // The rows inside the front (its own top and bottom edges are drawn by the
        // clip in one and by the cut stripes in the other).
        for (int y = int(std::ceil((front.top() + 1) * scale + 0.6)); y < int((front.bottom() - 1) * scale); ++y)
            for (int x = 1; x < pixels.width() - 1; ++x) {
                const QRgb a = slabs.pixel(x, y), b = whole.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(worst, 3) << "at scale " << scale;
    }
}

// The carousel's movements, pure: a cover's transform and the background's fade.
TEST(CarouselMovements, APressedCoverMovesFivePointsDownWhateverItsScale) {
    struct Case {
        double scale;
        bool pressed;
        double shift;
    };
    for (const Case& c : {Case{1, true, 5}, Case{0.9, true, 5.0 / 0.9}, Case{0.95, false, 0}, Case{1, false, 0}}) {
        const auto t = FoldersLayout::coverTransform(c.scale, c.pressed);
        EXPECT_DOUBLE_EQ(t.a, c.scale);
        EXPECT_DOUBLE_EQ(t.ty, c.shift) << c.scale << " " << c.pressed;
    }
    // A deleted cover slides down half the carousel's height on a wide screen, left
    // half the window's width on a narrow one.
    EXPECT_EQ(FoldersLayout({1024, 600}, false).deletePush({1200, 800}), (Point{0, 300}));
    EXPECT_EQ(FoldersLayout({320, 600}, true).deletePush({400, 800}), (Point{-200, 0}));
}

TEST(CarouselMovements, TheBackgroundFadesTowardsTheNextCover) {
    const FoldersLayout wide(platform::Size{1024, 768}, false);
    const Point at = wide.offsetForIndex(2);
    struct Case {
        double shift;  // in pitches from cover 2
        std::size_t centred;
        std::optional<std::size_t> next;
        double progress;
    };
    const Case cases[] = {
        {0, 2, std::nullopt, 0},  // at rest
        {0.25, 2, 3, 0.25},       // a quarter of the way onward
        {-0.25, 2, 1, 0.25},      // and back
        {0.49, 2, 3, 0.49},
        {0.51, 3, 2, 0.49},       // past half way the pair swaps; the fade runs on
        {1, 3, std::nullopt, 0},  // at rest on the next
    };
    for (const auto& c : cases) {
        const Point offset = at + Point{c.shift * wide.pitch(), 0};
        EXPECT_EQ(wide.centredIndex(offset, 5), c.centred) << c.shift;
        EXPECT_EQ(wide.nextIndex(offset, 5), c.next) << c.shift;
        EXPECT_NEAR(wide.progress(offset, 5), c.progress, 1e-9) << c.shift;
    }
    // Past the ends there is nothing to fade to.
    EXPECT_EQ(wide.nextIndex(wide.offsetForIndex(4) + Point{100, 0}, 5), std::nullopt);
}

TEST_F(FolderCoversTest, TheScreenFadesBetweenTheCentredAndTheNextFoldersBackgrounds) {
    const auto red = makeFolder("Desk|Red"), blue = makeFolder("Desk|Blue");
    FolderSettings::settingsOfFolder(red).saveBackgroundSettings(FolderSettings::settingsWithHexColor("ff0000"));
    FolderSettings::settingsOfFolder(blue).saveBackgroundSettings(FolderSettings::settingsWithHexColor("0000ff"));
    auto root = open();
    auto folders = root->folders();
    auto carousel = folders->carousel();
    const auto indexOf = [&](const Path& folder) {
        for (std::size_t i = 0; i < folders->items().size(); ++i)
            if (folders->items()[i].url() == folder) return i;
        return std::size_t(-1);
    };
    const auto first = std::min(indexOf(red), indexOf(blue)), second = std::max(indexOf(red), indexOf(blue));
    ASSERT_EQ(second, first + 1);
    const auto colourOf = [](const std::optional<Drawable>& d) {
        const auto* c = d ? std::get_if<platform::Color>(&*d) : nullptr;
        return c ? c->toQColor().name().toStdString() : std::string("none");
    };
    const std::string firstColour = first == indexOf(red) ? "#ff0000" : "#0000ff";
    const std::string secondColour = first == indexOf(red) ? "#0000ff" : "#ff0000";
    auto background = folders->backgroundView();
    ASSERT_TRUE(background);

    carousel->scrollToIndex(first, false);
    settle();
    EXPECT_DOUBLE_EQ(background->blending(), 1);
    EXPECT_EQ(colourOf(background->frontDrawable()), firstColour);
    // A quarter of the way, then just past half way: the fade goes on, the pair swaps.
    const auto start = carousel->layout().offsetForIndex(first);
    carousel->setContentOffset(start + Point{carousel->layout().pitch() * 0.25, 0});
    EXPECT_NEAR(background->blending(), 0.75, 1e-9);
    EXPECT_EQ(colourOf(background->backDrawable()), secondColour);
    carousel->setContentOffset(start + Point{carousel->layout().pitch() * 0.6, 0});
    EXPECT_NEAR(background->blending(), 0.6, 1e-9);
    EXPECT_EQ(colourOf(background->frontDrawable()), secondColour);
    EXPECT_EQ(colourOf(background->backDrawable()), firstColour);
}

// The cover of a folder being deleted slides away and back; a new folder's cover grows
// in: each read at the start, the middle and the end of its quarter second.
TEST_F(FolderCoversTest, CoversSlideAwayAndBackAndGrowIn) {
    makeFolder("Desk|Trips");
    makeFolder("Desk|Sketches");
    auto root = open();
    auto folders = root->folders();
    auto carousel = folders->carousel();
    const auto index = carousel->centredIndex();
    auto cover = carousel->coverViewAtIndex(index);
    ASSERT_TRUE(cover);
    const double push = carousel->bounds().height() / 2;
    const auto shown = [&] { return cover->layer()->presentation<platform::AffineTransform>("transform"); };
    const auto alpha = [&] { return cover->layer()->presentation<double>("opacity"); };
    const auto step = [&](double seconds) {
        platform::FrameClock::shared().advance(seconds);
        window->layoutIfNeeded();
    };

    platform::View::animate(0.25, [&] { carousel->pushDeleteAnimation(index); });
    EXPECT_NEAR(shown().ty, 0, 1e-6);
    step(0.125);
    EXPECT_NEAR(shown().ty, push / 2, 1);
    step(0.125);
    EXPECT_NEAR(shown().ty, push, 1e-6);
    // Paging does not bring it back: only the pop does.
    carousel->setContentOffset(carousel->contentOffset() + Point{1, 0});
    EXPECT_NEAR(cover->transform().ty, push, 1e-6);
    platform::View::animate(0.25, [&] { carousel->popDeleteAnimation(index); });
    step(0.125);
    EXPECT_NEAR(shown().ty, push / 2, 1);
    step(0.125);
    EXPECT_NEAR(shown().ty, 0, 1e-6);

    carousel->scrollToIndex(index, false);
    window->layoutIfNeeded();
    bool grown = false;
    carousel->animateAppearance(index, 0.25, [&] { grown = true; });
    EXPECT_NEAR(shown().a, 0, 1e-6);
    EXPECT_NEAR(alpha(), 0, 1e-6);
    step(0.125);
    EXPECT_NEAR(shown().a, 0.5, 0.01);
    EXPECT_NEAR(alpha(), 0.5, 0.01);
    step(0.13);
    EXPECT_NEAR(shown().a, 1, 1e-6);
    EXPECT_NEAR(alpha(), 1, 1e-6);
    settle();
    EXPECT_TRUE(grown);
}

// Paging either way, each cover comes into sight with its content and its picture
// already made in an earlier frame, and shows its own folder.
TEST_F(FolderCoversTest, ACoverComesIntoSightAlreadyDrawn) {
    for (int i = 0; i < 9; ++i) makeFolder("Desk|Folder " + std::to_string(i));
    auto root = open();
    auto carousel = root->folders()->carousel();
    ASSERT_GE(carousel->count(), 9u);
    carousel->scrollToIndex(0, false);
    window->layoutIfNeeded();
    platform::ViewRenderer::renderToImage(*window);
    const double step = carousel->layout().pitch() / 15;
    int cameIn = 0;
    for (double direction : {1.0, -1.0}) {
        for (int frame = 0; frame < 15 * 5; ++frame) {
            const auto before = carousel->visibleIndexes();
            carousel->setContentOffset(carousel->contentOffset() + Point{direction * step, 0});
            window->layoutIfNeeded();
            for (auto index : carousel->visibleIndexes()) {
                if (std::find(before.begin(), before.end(), index) != before.end()) continue;
                auto cover = carousel->coverViewAtIndex(index);
                ++cameIn;
                EXPECT_FALSE(cover->layer()->needsDisplay()) << index;
                EXPECT_GT(platform::OwnSizeContents::keptScale(*cover), 0) << index;
                EXPECT_EQ(cover->content().title, carousel->contentAtIndex(index).title) << index;
            }
            platform::ViewRenderer::renderToImage(*window);
        }
    }
    EXPECT_GE(cameIn, 6);
}

// A click held on a cover presses it down five points; letting go brings it back.
TEST_F(FolderCoversTest, APressedCoverSinks) {
    makeFolder("Desk|Trips");
    auto root = open();
    auto cover = centredCover(*root->folders());
    ASSERT_TRUE(cover);
    const double before = cover->transform().ty;
    const Point middle = cover->convertPointTo({cover->bounds().midX(), cover->bounds().height() * 0.45}, nullptr);
    touches->down(1, middle);
    window->layoutIfNeeded();
    EXPECT_NEAR(cover->transform().ty - before, 5, 1e-9);
    touches->up(1);
    settle();
    EXPECT_NEAR(cover->transform().ty, before, 1e-9);
}

// Drawings dragged onto a cover go into its folder, onto the trash's into the trash; a
// drop beside the covers, or on the folder they lie in, is refused.
TEST_F(FolderCoversTest, DrawingsDroppedOnACoverGoIntoItsFolder) {
    const auto trips = makeFolder("Desk|Trips"), sketches = makeFolder("Desk|Sketches");
    auto root = open();
    auto folders = root->folders();
    auto carousel = folders->carousel();
    const auto indexOf = [&](const Path& folder) {
        for (std::size_t i = 0; i < folders->items().size(); ++i)
            if (folders->items()[i].url() == folder) return i;
        return std::size_t(-1);
    };
    struct Case {
        const char* name;
        std::size_t cover;  // centred, dropped on its middle; -1: above the covers
        Path landsIn;       // empty: refused
    };
    const Case cases[] = {{"another folder", indexOf(trips), trips},
                          {"the folder it lies in", indexOf(sketches), {}},
                          {"the trash", 0, LibraryLayout::trashURL()},
                          {"beside the covers", std::size_t(-1), {}}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto drawing = sketches / ("Dragged " + std::to_string(++n) + ".lmt");
        testing::makePreviewDrawing(drawing, 80, 60, 200, 40, 40);
        Point at = carousel->convertPointTo({carousel->bounds().midX(), carousel->bounds().minY() + 4}, nullptr);
        if (c.cover != std::size_t(-1)) {
            carousel->scrollToIndex(c.cover, false);
            settle();
            auto cover = carousel->coverViewAtIndex(c.cover);
            ASSERT_TRUE(cover);
            at = cover->convertPointTo({cover->bounds().midX(), cover->bounds().midY()}, nullptr);
        }
        auto drag = platform::DragSession::create();
        auto item = platform::DragItem::create(platform::ItemProvider::withContentsOfFile(drawing));
        item->localObject = Path(drawing);
        drag->addItems({item});
        drag->moveTo(window, at);
        auto drop = platform::DropSession::forLocalDrag(drag);
        auto interaction = platform::DropInteraction::create();
        const auto proposal = folders->dropHandler()->sessionDidUpdate(*interaction, *drop, *carousel);
        // The cover a drop would go into sinks as if pressed.
        if (c.cover != std::size_t(-1)) {
            EXPECT_EQ(carousel->coverViewAtIndex(c.cover)->isHighlighted(), !c.landsIn.empty());
        }
        folders->dropHandler()->performDrop(*interaction, *drop, *carousel);
        if (c.landsIn.empty()) {
            EXPECT_EQ(proposal.operation, platform::DropOperation::Cancel);
            settle();
            EXPECT_TRUE(fs::exists(drawing));
            continue;
        }
        EXPECT_EQ(proposal.operation, platform::DropOperation::Move);
        EXPECT_TRUE(testing::pumpMainLoopUntil([&] {
            platform::FrameClock::shared().advance(0.05);
            return !fs::exists(drawing);
        }));
        EXPECT_TRUE(fs::exists(c.landsIn / drawing.filename())) << c.landsIn;
        // Once dropped, no cover stays sunk.
        for (auto index : carousel->visibleIndexes()) EXPECT_FALSE(carousel->coverViewAtIndex(index)->isHighlighted());
    }
}

}  // namespace
}  // namespace lumigra::library
