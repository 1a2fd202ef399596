// The ruler bar, the guide bar and the option cards: their sizes, what a tap changes in
// the shared rulers and the "rulers" case, and what they ask of the screen they are
// shown on. Rendered to PNG.

#include "common/ScreenFixture.h"

#include "canvas/tools/ToolCase.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/render/ViewRenderer.h"
#include "rulers/bar/RulerBarDetailViewController.h"
#include "rulers/bar/RulerBarListViewController.h"
#include "rulers/bar/RulerGuideViewController.h"
#include "rulers/model/EllipseRuler.h"
#include "rulers/model/GraduatedRuler.h"
#include "rulers/model/GridRuler.h"
#include "rulers/model/RulerIdentifiers.h"
#include "rulers/model/ShapeRuler.h"
#include "rulers/model/SymmetryRuler.h"
#include "rulers/options/GridOptionsViewController.h"
#include "rulers/options/ShapeOptionsViewController.h"
#include "rulers/options/SymmetryOptionsViewController.h"

#include <QDir>

#include <cstdlib>

namespace lumigra {
namespace {

// Records what the controllers ask of their screen.
struct RecordingScreens : RulerScreens {
    // The requests are logged in the order they arrive, each with its identifier where it has one,
    // so a test can compare a whole sequence at once.
    std::vector<std::string> calls;
    // Counted apart from the log, so that a redraw request does not disturb the expected
    // sequences.
    int updates = 0;
    // A test sets the vertical flag itself; the other two follow the present and dismiss calls
    // below.
    bool vertical = false, optionsShown = false, guideShown = false;
    void updateRuler() override { ++updates; }
    bool isVerticalDisplay() const override { return vertical; }
    void presentRulerBar(const std::string& id) override { calls.push_back("bar " + id); }
    void dismissRulerBar() override { calls.push_back("dismiss bar"); }
    void presentRulerOverlay(const std::string& id) override { calls.push_back("overlay " + id); }
    void dismissRulerOverlay() override { calls.push_back("dismiss overlay"); }
    // Sets the flag along with the log entry, so a controller that asks whether the options are
    // showing gets an answer that fits what it requested before.
    void presentRulerOptions(const std::string& id) override { calls.push_back("options " + id), optionsShown = true; }
    void dismissRulerOptions() override { calls.push_back("dismiss options"), optionsShown = false; }
    bool isPresentingRulerOptions() const override { return optionsShown; }
    void presentRulerGuide(const std::string& id) override { calls.push_back("guide " + id), guideShown = true; }
    void dismissRulerGuide() override { calls.push_back("dismiss guide"), guideShown = false; }
    bool isPresentingRulerGuide() const override { return guideShown; }
    void presentHelpGroup(const std::string& id) override { calls.push_back("help " + id); }
    void presentHelpBubbleIfNeeded(const std::string& id) override { calls.push_back("bubble " + id); }
};

class RulerBarsTest : public testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        ToolCase::resetForTesting();
        // The rulers are shared objects, one per kind, and outlive a test. Without this, the three
        // axes or the grid size that one test sets would still be there in the next.
        for (const auto& ruler : Ruler::allRulers()) ruler->setup();
        // A fresh recorder for each test: empty log, no updates, nothing shown.
        screens = std::make_shared<RecordingScreens>();
        // Large enough for the tallest bar: the 171 × 458 list placed at (10, 10) ends at (181,
        // 468).
        openWindow(platform::Rect(0, 0, 500, 560));
        screen->view()->setBackgroundColor(platform::ViewColor::gray(0.85));  // the canvas behind
    }
    std::optional<std::string> currentRuler() {
        // Reads the shared case rather than a controller, so it shows what the rest of the app
        // would see. The case must exist and be a RulerCase, as the cast result is used unchecked;
        // an empty result means no ruler is chosen.
        return std::dynamic_pointer_cast<RulerCase>(ToolCase::currentToolCases().at(rulers::kRulerCase))->currentRuler;
    }
    // Shows the controller's view in the window and renders it.
    void render(const std::shared_ptr<platform::ViewController>& controller, const std::string& name) {
        auto view = controller->view();
        // The preferred size is read at this moment, so a caller has to reduce or reload the
        // controller before rendering, as the grid bar does.
        view->setFrame({10, 10, controller->preferredContentSize.width, controller->preferredContentSize.height});
        screen->view()->addSubview(view);
        window->layoutIfNeeded();
        // Pictures are written only when the variable names a folder; placing the view and laying
        // out the window happen either way.
        if (const char* folder = std::getenv("LUMIGRA_RULER_RENDERS")) {
            QDir().mkpath(folder);
            platform::ViewRenderer::writePNG(*window, QString::fromStdString(std::string(folder) + "/" + name + ".png"));
        }
        // Takes the view out again so that the next picture shows its own controller alone.
        view->removeFromSuperview();
    }
    // Sends the control's actions directly, without a touch or hit testing, so it also works on
    // bars that were never put in the window.
    static void tap(platform::Control& control) { control.sendActionsForControlEvents(platform::ControlEventTouchUpInside); }

    std::shared_ptr<RecordingScreens> screens;
};

TEST_F(RulerBarsTest, BarsAreSizedByTheirButtons) {
    auto list = RulerBarViewController::rulerBarViewControllerWithIdentifier(rulers::kRulerCase);
    // The size fits nine buttons of 50 with a gap of 1 between them, 9 × 50 + 8 = 458: eight
    // rulers and Help at the end.
    EXPECT_EQ(list->preferredContentSizeForBar(), (platform::Size{171, 458}));
    EXPECT_FALSE(list->isReducible());
    struct Row {
        const char* identifier;
        double height;
    };
    // The same sum gives 3 × 50 + 2 = 152, 2 × 50 + 1 = 101 and a single 50, so a height stands
    // for the number of buttons.
    for (const Row& row : {Row{rulers::kGrid, 152}, Row{rulers::kStraightLine, 101}, Row{rulers::kShape, 50}}) {
        auto detail = RulerBarViewController::rulerBarViewControllerWithIdentifier(row.identifier);
        EXPECT_EQ(detail->preferredContentSizeForBar(), (platform::Size{238, row.height})) << row.identifier;
    }
    auto grid = RulerBarViewController::rulerBarViewControllerWithIdentifier(rulers::kGrid);
    grid->loadViewIfNeeded();
    EXPECT_EQ(grid->buttons().size(), 3u);
    EXPECT_EQ(grid->buttons()[1]->titleForState(platform::ControlStateNormal), "Grid Options");
    // Reducing narrows the bar from 238 to 50, and the preferred size must follow at once, because
    // render() reads it next.
    grid->setReduced(true);
    EXPECT_EQ(grid->preferredContentSize.width, 50);
    list->loadViewIfNeeded();
    render(list, "rulerbar.list");
    render(grid, "rulerbar.grid.reduced");
    grid->setReduced(false);
    render(grid, "rulerbar.grid");

    // A shape ruler gains Help and "Change Shape" once a shape is chosen.
    auto shape = RulerBarDetailViewController::detailViewController(rulers::kShape);
    shape->loadViewIfNeeded();
    int resized = 0;
    // Registered after the view has loaded, so a resize during loading is not counted; only the
    // one caused by reload() is expected.
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        kRulerBarDidResizeNotification, shape.get(), [&](const platform::Notification&) { ++resized; });
    std::static_pointer_cast<ShapeRuler>(shape->ruler())->setShapeIdentifier("heart");
    // The shape was set on the model directly; reload() makes the bar read it again, going from
    // one button (50) to three (152).
    shape->reload();
    EXPECT_EQ(shape->buttons().size(), 3u);
    EXPECT_EQ(shape->preferredContentSizeForBar().height, 152);
    EXPECT_EQ(resized, 1);
}

TEST_F(RulerBarsTest, ChoosingARulerMakesItCurrentAndBringsUpItsScreens) {
    auto list = RulerBarListViewController::listViewController();
    list->screens = screens;
    list->loadViewIfNeeded();
    int changes = 0;
    // No sender is named, unlike the observers tied to one bar elsewhere in these tests.
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        kRulerBarRulerDidChangeNotification, nullptr, [&](const platform::Notification&) { ++changes; });
    // The buttons stand in the order of Ruler::allRulers(), so index 1 is the straight line and
    // index 4 the ellipse.
    tap(*list->buttons()[0]);  // symmetry
    EXPECT_EQ(currentRuler(), rulers::kSymmetry);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(screens->updates, 1);
    // The order matters: the list goes first, then overlay and options come up, and the ruler's
    // own bar comes last. Symmetry has no guide, so no guide bar is asked for.
    EXPECT_EQ(screens->calls, (std::vector<std::string>{"dismiss bar", "overlay ruler.symmetry", "options ruler.symmetry",
                                                        "bar ruler.symmetry"}));
    screens->calls.clear();
    tap(*list->buttons()[4]);  // ellipse: also its guide bar
    EXPECT_EQ(screens->calls,
              (std::vector<std::string>{"dismiss bar", "overlay ruler.ellipse", "bar ruler.ellipse", "guide ruler.ellipse"}));
    screens->calls.clear();
    // From here the recorder reports a vertical display, where choosing a ruler must not bring up
    // its bar.
    screens->vertical = true;
    tap(*list->buttons()[1]);  // straight line, on a vertical display: overlay and help bubble only
    EXPECT_EQ(screens->calls, (std::vector<std::string>{"dismiss bar", "overlay ruler.straightline", "bubble canvas.rulers-line"}));
    screens->calls.clear();
    // The last button is Help; it asks for its help group and leaves the list in place, with no
    // dismissal logged.
    tap(*list->buttons().back());
    EXPECT_EQ(screens->calls, (std::vector<std::string>{"help rulers.main"}));

    // "Change Ruler": no ruler, every ruler screen gone, the list back.
    auto detail = RulerBarDetailViewController::detailViewController(rulers::kEllipse);
    detail->screens = screens;
    detail->loadViewIfNeeded();
    screens->calls.clear();
    // The options shown for symmetry and the guide shown for the ellipse were never dismissed
    // above, so both flags are still set when "Change Ruler" is tapped.
    tap(*detail->buttons().back());
    EXPECT_FALSE(currentRuler());
    EXPECT_EQ(screens->calls, (std::vector<std::string>{"dismiss bar", "dismiss guide", "dismiss overlay", "dismiss options",
                                                        "bar rulers"}));
}

TEST_F(RulerBarsTest, TheGuideButtonCyclesTheModeAndReappliesTheRuler) {
    // Kinds without a guide get no controller at all, so callers have to check for null.
    EXPECT_FALSE(RulerGuideViewController::guideViewControllerWithIdentifier(rulers::kSymmetry));
    EXPECT_FALSE(RulerGuideViewController::guideViewControllerWithIdentifier(rulers::kGrid));
    auto bar = RulerGuideViewController::guideViewControllerWithIdentifier(rulers::kEllipse);
    ASSERT_TRUE(bar);
    bar->screens = screens;
    bar->loadViewIfNeeded();
    int updates = 0;
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        kRulerBarRulerDidUpdateNotification, bar.get(), [&](const platform::Notification&) { ++updates; });
    auto ellipse = std::static_pointer_cast<EllipseRuler>(Ruler::rulerWithIdentifier(rulers::kEllipse));
    EXPECT_EQ(bar->guideButton()->currentTitle(), "On line");
    // Starting from "On line", three taps go once round the cycle and end where they began, which
    // is guide 0.
    for (const char* title : {"Inside", "Outside", "On line"}) {
        tap(*bar->guideButton());
        EXPECT_EQ(bar->guideButton()->currentTitle(), title);
    }
    EXPECT_EQ(ellipse->guide(), 0);
    // Each tap must give exactly one notification and one screen update; a second path to either
    // would show up here as six.
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(screens->updates, 3);
    EXPECT_EQ(bar->preferredContentSizeForBar().height, 40);
    // A fourth tap leaves the bar at "Inside", the state the picture is named after.
    tap(*bar->guideButton());
    render(bar, "guidebar.ellipse.inside");

    auto edge = RulerGuideViewController::guideViewControllerWithIdentifier(rulers::kGraduated);
    edge->loadViewIfNeeded();
    // This bar was given no screens, so the tap has to work without them. The straight edge also
    // words its first step differently: "Over" instead of "Inside".
    tap(*edge->guideButton());
    EXPECT_EQ(edge->guideButton()->currentTitle(), "Over");
}

TEST_F(RulerBarsTest, OptionCardsWriteStraightIntoTheRuler) {
    auto symmetry = std::static_pointer_cast<SymmetryRuler>(Ruler::rulerWithIdentifier(rulers::kSymmetry));
    // Set before the card is made, so that the card has to pick the matching button by itself when
    // it loads.
    symmetry->setAxisCount(3);
    auto card = std::static_pointer_cast<SymmetryOptionsViewController>(
        RulerOptionsViewController::rulerOptionViewControllerWithRuler(symmetry));
    card->screens = screens;
    card->loadViewIfNeeded();
    // Four buttons of 50 side by side with gaps of 1: 4 × 50 + 3 = 203.
    EXPECT_EQ(card->preferredContentSize, (platform::Size{203, 50}));
    ASSERT_EQ(card->axisButtons().size(), 4u);
    std::vector<std::string> titles;
    for (const auto& button : card->axisButtons()) titles.push_back(button->titleForState(platform::ControlStateNormal).value_or(""));
    // The titles are twice the axis count: 3 axes select "6" at index 2, and tapping "2" sets 1
    // axis.
    EXPECT_EQ(titles, (std::vector<std::string>{"2", "4", "6", "8"}));
    EXPECT_EQ(card->selectedButton(), card->axisButtons()[2]);
    render(card, "options.symmetry");
    tap(*card->axisButtons()[0]);
    EXPECT_EQ(symmetry->axisCount(), 1);
    // Asks for at least one update, not an exact number, as loading the card may ask for some too.
    EXPECT_GE(screens->updates, 1);

    auto grid = std::static_pointer_cast<GridRuler>(Ruler::rulerWithIdentifier(rulers::kGrid));
    auto gridCard = std::static_pointer_cast<GridOptionsViewController>(
        RulerOptionsViewController::rulerOptionViewControllerWithRuler(grid));
    gridCard->loadViewIfNeeded();
    // The expected values fit sizes 2 to 20, each row holding its index plus 2: row 6 is size 8
    // and row 18, the last, size 20.
    EXPECT_EQ(gridCard->rows().size(), 19u);
    EXPECT_EQ(gridCard->selectedRow(), 6) << "size 8 is the seventh row";
    render(gridCard, "options.grid");
    tap(*gridCard->rows().back());
    EXPECT_EQ(grid->size(), 20);

    // The shape card empties the ruler when it appears; a pick sets it, closes the card
    // and brings up the guide bar.
    auto shape = std::static_pointer_cast<ShapeRuler>(Ruler::rulerWithIdentifier(rulers::kShape));
    // Gives the card a shape to clear; otherwise the empty ruler checked below would prove
    // nothing.
    shape->setShapeIdentifier("square");
    auto shapeCard = std::static_pointer_cast<ShapeOptionsViewController>(
        RulerOptionsViewController::rulerOptionViewControllerWithRuler(shape));
    shapeCard->screens = screens;
    shapeCard->loadViewIfNeeded();
    EXPECT_FALSE(shapeCard->shouldDismissOnDraw());
    // Called by hand because loading the view is not an appearance, and the clearing belongs to
    // the appearance.
    shapeCard->viewDidAppear(false);
    EXPECT_FALSE(shape->shapeIdentifier());
    render(shapeCard, "options.shape");
    screens->calls.clear();
    tap(*shapeCard->shapeButtons()[6]);
    EXPECT_EQ(shape->shapeIdentifier(), "star");
    // The guide bar is asked for before the card goes away.
    EXPECT_EQ(screens->calls, (std::vector<std::string>{"guide ruler.shape", "dismiss options"}));
    // A kind without options gets null instead of an empty card.
    EXPECT_FALSE(RulerOptionsViewController::rulerOptionViewControllerWithRuler(Ruler::rulerWithIdentifier(rulers::kArc)));
}

}  // namespace
}  // namespace lumigra
