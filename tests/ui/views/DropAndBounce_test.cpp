/*
 * Drives drag and drop, a few toolkit views and the bouncing collection view through their event
 * paths, with time moved by hand. The fixture puts the shared frame clock on virtual time and
 * resets the shared drag controller before and after each of its tests, because both outlive a
 * single test. A test then sends touches through the sequencer or calls the controller's external
 * entry points, advances the clock where timing matters, and reads back recorded delegate calls,
 * layers or offsets. Statement order matters: a hold has to outlast the lift delay before a move
 * counts as a drag.
 */
#include "common/QtApplication.h"
#include "common/ResourceRootOverride.h"
#include "platform/share/TypeIdentifiers.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/collection/CollectionViewDragDrop.h"
#include "platform/view/collection/FlowLayout.h"
#include "platform/view/core/Window.h"
#include "platform/view/dragdrop/DragDropController.h"
#include "platform/view/input/PanGestureRecognizer.h"
#include "platform/view/input/TouchSequencer.h"
#include "ui/views/ActivityActions.h"
#include "ui/views/BouncingCollectionView.h"
#include "ui/views/CardView.h"
#include "ui/views/CollectionTitlesButtonsReusableView.h"
#include "ui/views/ControlExtensions.h"
#include "ui/views/DropButton.h"
#include "ui/views/NibViews.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumigra;
using namespace lumigra::platform;

namespace {

// One byte is enough of a payload, since the drop tests look at type identifiers and item counts
// and do not read the data.
std::shared_ptr<DragItem> itemOfType(const std::string& type) {
    auto provider = ItemProvider::make();
    provider->registerDataRepresentation(type, ItemVisibility::all,
                                         [](Progress&) { return ItemProvider::LoadedData{Data{1}, nullptr}; });
    return DragItem::create(provider);
}

// Logs the button's callbacks in order. Tests change `types` between drags to alter what the
// button accepts; nullopt stands for a button that accepts nothing.
struct RecordingDelegate : DropButtonDelegate {
    std::optional<std::vector<std::string>> types = std::vector<std::string>{types::kImage};
    std::vector<std::string> calls;
    size_t lastCount = 0;
    std::optional<std::vector<std::string>> acceptableItemTypeIdentifiersForButton(DropButton&) override { return types; }
    void itemsDidDrop(DropButton&, const DragItems& items) override { note("drop", items); }
    void itemsDidEnter(DropButton&, const DragItems& items) override { note("enter", items); }
    void itemsDidExit(DropButton&, const DragItems& items) override { note("exit", items); }
    // Overwrites the count on each call, so after "enter", "drop" the number read back belongs to
    // the drop.
    void note(const char* what, const DragItems& items) {
        calls.push_back(what);
        lastCount = items.size();
    }
};

class ToolkitViewTest : public ::testing::Test {
protected:
    // The Qt application comes first because Qt's window classes need one to exist. The sequencer
    // is made last because it takes the finished window.
    void SetUp() override {
        lumigra::testing::ensureQtApplication();
        FrameClock::shared().useVirtualTime();
        DragDropController::shared().reset();
        window = Window::create(Rect(0, 0, 600, 400));
        touches = std::make_unique<TouchSequencer>(window);
    }
    void TearDown() override { DragDropController::shared().reset(); }
    std::shared_ptr<Window> window;
    std::unique_ptr<TouchSequencer> touches;
};

}  // namespace

TEST_F(ToolkitViewTest, DropButtonTakesItemsOfItsTypesAndALocalOneOnlyInAppDrags) {
    auto button = DropButton::create();
    button->setFrame(Rect(300, 100, 100, 50));
    window->addSubview(button);
    auto delegate = std::make_shared<RecordingDelegate>();
    button->delegate = delegate;
    auto& controller = DragDropController::shared();
    // One item matches and one does not: the delegate asks for the general image type, and PNG is
    // accepted as a kind of image. That is why the count below is 1 rather than 2.
    const DragItems mixed{itemOfType(types::kPNG), itemOfType(types::kPlainText)};

    // From another application: an image and a text; only the image is handed over.
    EXPECT_EQ(controller.externalEnter(window, mixed, true, {350, 125}), DropOperation::Move);
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(controller.externalDrop({350, 125}), DropOperation::Move);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"enter", "drop"}));
    EXPECT_EQ(delegate->lastCount, 1u);

    // Passing over and out.
    delegate->calls.clear();
    controller.externalEnter(window, mixed, true, {350, 125});
    // The point (10, 10) lies outside the button's frame (x 300 to 400, y 100 to 150), so the exit
    // is reported here. Leaving the window afterwards must not add a second one.
    controller.externalMove({10, 10});
    controller.externalLeave();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"enter", "exit"}));
    EXPECT_FALSE(button->isHighlighted());

    // A local button ignores other applications' drags, and so does a button without types.
    delegate->calls.clear();
    button->setLocal(true);
    EXPECT_EQ(controller.externalEnter(window, mixed, true, {350, 125}), DropOperation::Cancel);
    controller.externalLeave();
    button->setLocal(false);
    delegate->types = std::nullopt;
    EXPECT_EQ(controller.externalEnter(window, mixed, true, {350, 125}), DropOperation::Cancel);
    controller.externalLeave();
    EXPECT_TRUE(delegate->calls.empty());

    // An in-app drag reaches a local button.
    delegate->types = std::vector<std::string>{types::kPlainText};
    button->setLocal(true);
    auto source = View::withFrame(Rect(0, 0, 100, 100));
    window->addSubview(source);
    auto dragging = DragInteraction::addToView(source);
    // Captures `mixed` by reference, which works because the whole drag finishes inside this test.
    dragging->itemsForBeginningSession = [&](DragInteraction&, DragSession&) { return mixed; };
    touches->down(1, {50, 50});
    // Holding still for 0.6 s lets the lift happen. The first move then leaves the source view
    // without touching the button, and the second lands inside the button and produces the enter.
    FrameClock::shared().advance(0.6);
    touches->move(1, {200, 110});
    touches->move(1, {350, 125});
    touches->up(1);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"enter", "drop"}));
    EXPECT_EQ(delegate->lastCount, 1u);
}

TEST_F(ToolkitViewTest, CollectionDragLiftDelayIsAdjustable) {
    auto view = CollectionView::create(Rect(0, 0, 300, 300), FlowLayout::create());
    EXPECT_FALSE(CollectionViewUtils::dragLiftGestureRecognizer(*view));
    // Without a drag delegate there is no lift recognizer to hold the value, so this call has no
    // effect and is not remembered: once a delegate is attached the delay reads as the default.
    // Callers have to attach the delegate first and set the delay second.
    CollectionViewUtils::setDragMinimumPressDuration(*view, 0.1);
    EXPECT_EQ(CollectionViewUtils::dragMinimumPressDuration(*view), 0) << "no drag, no lift delay";
    CollectionViewDragDrop::setDragDelegate(view, CollectionViewDragDelegate{});
    EXPECT_EQ(CollectionViewUtils::dragMinimumPressDuration(*view), DragInteraction::defaultLiftDelay);
    CollectionViewUtils::setDragMinimumPressDuration(*view, 0.1);
    EXPECT_EQ(CollectionViewUtils::dragLiftGestureRecognizer(*view)->minimumPressDuration, 0.1);
}

TEST_F(ToolkitViewTest, SliderThumbComesFromTheAssetOfThatName) {
    QTemporaryDir root;
    std::filesystem::create_directories(std::filesystem::path(root.path().toStdString()) / "assets");
    // At the @2x scale 20 pixels are 10 points, which is the size expected from the slider. The
    // same image has to serve the normal and the highlighted state.
    QImage thumb(20, 20, QImage::Format_ARGB32);
    thumb.fill(Qt::red);
    thumb.save(root.path() + "/assets/knob@2x.png");
    // Declared after the temporary directory, so it is destroyed first and the override ends while
    // the directory still exists.
    lumigra::testing::ResourceRootOverride override(root.path().toStdString());

    auto slider = View::make<platform::Slider>();
    SliderUtils::setThumbImageName(*slider, "knob");
    EXPECT_EQ(SliderUtils::thumbImageName(*slider), "knob");
    EXPECT_EQ(slider->thumbImageForState(ControlStateNormal).size(), Size(10, 10));
    EXPECT_EQ(slider->thumbImageForState(ControlStateHighlighted).size(), Size(10, 10));
    // Joined to the assets folder, this path would lead back to the file saved above, so the null
    // image shows that a name with parent steps is not followed.
    SliderUtils::setThumbImageName(*slider, "../assets/knob@2x");
    EXPECT_TRUE(slider->thumbImageForState(ControlStateNormal).isNull()) << "names stay inside the assets";
}

TEST_F(ToolkitViewTest, DashedViewDrawsOnlyOnceWokenFromItsInterfaceFile) {
    auto coded = View::withFrame<DashedView>(Rect(0, 0, 80, 40));
    coded->layoutIfNeeded();
    EXPECT_FALSE(coded->shapeLayer());

    // Pattern and radius are set before the wake, as an interface file would do it. The frame then
    // grows from 80 by 40 to 120 by 60, so a path built once at wake time and not rebuilt in
    // layout would fail the last check.
    auto woken = View::withFrame<DashedView>(Rect(0, 0, 80, 40));
    woken->setLineDashPattern({6, 3});
    woken->setCornerRadius(8);
    woken->awakeFromNib();
    woken->setFrame(Rect(0, 0, 120, 60));
    woken->layoutIfNeeded();
    auto shape = woken->shapeLayer();
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->lineDashPattern, (std::vector<double>{6, 3}));
    EXPECT_EQ(shape->path.boundingRect(), QRectF(0, 0, 120, 60)) << "the path follows the bounds";
}

TEST_F(ToolkitViewTest, TitlesButtonsHeaderSizesAndHidesItsButtons) {
    auto header = View::make<CollectionTitlesButtonsReusableView>();
    header->leftButton = Button::create();
    header->rightButton = Button::create();
    // Only the left button gets a width constraint. Its constant starts at 0, so the values read
    // below must come from setting the title.
    header->leftButtonWidthConstraint =
        LayoutConstraint::create(header->leftButton, LayoutAttribute::Width, LayoutRelation::Equal, nullptr,
                                 LayoutAttribute::NotAnAttribute, 1, 0);
    header->setLeftButtonTitle("OK");
    EXPECT_EQ(header->leftButtonWidthConstraint->constant(), 100) << "short titles get the minimum";
    header->setLeftButtonTitle(std::string(40, 'W'));
    const double fitted = header->leftButton->sizeThatFits({}).width;
    // Guards the next check: the width is the larger of 100 and the fitted width plus 20, so the
    // title must fit to more than 80 for the second branch to apply.
    ASSERT_GT(fitted, 80);
    EXPECT_EQ(header->leftButtonWidthConstraint->constant(), fitted + 20);
    header->setRightButtonTitle("Right");  // no width constraint: only the title
    EXPECT_EQ(header->rightButtonTitle(), "Right");

    int clicks = 0;
    // The handler also decides visibility: setting one shows the button, and clearing it hides the
    // button again. Calling right() without a handler does nothing, which keeps the click count at
    // 1.
    header->setOnRightClick([&] { ++clicks; });
    EXPECT_FALSE(header->rightButton->isHidden());
    header->right();
    header->setOnRightClick(nullptr);
    EXPECT_TRUE(header->rightButton->isHidden());
    header->right();
    EXPECT_EQ(clicks, 1);
}

namespace {
// Five items of 300 points in a 300 point view give at least 1500 points of content, so the
// offsets 100 and 600 used below are well within range. Layout is forced here so that the content
// size is known before a test sets an offset.
std::shared_ptr<BouncingCollectionView> tallBouncingView(const std::shared_ptr<Window>& window) {
    auto layout = FlowLayout::create();
    layout->itemSize = Size(300, 300);
    auto view = BouncingCollectionView::create(Rect(0, 0, 300, 300), layout);
    view->numberOfSectionsProvider = [](CollectionView&) { return 1L; };
    view->numberOfItemsProvider = [](CollectionView&, long) { return 5L; };
    view->registerCell("c", [] { return View::make<CollectionViewCell>(); });
    view->cellProvider = [](CollectionView& cv, IndexPath ip) { return cv.dequeueReusableCell("c", ip); };
    window->addSubview(view);
    view->layoutIfNeeded();
    return view;
}
}  // namespace

TEST_F(ToolkitViewTest, BounceFollowsTheDampedSpringAndEndsOnTheTarget) {
    auto view = tallBouncingView(window);
    int will = 0, did = 0;
    std::optional<IndexPath> didAt;
    view->willBounceToItemAtIndexPath = [&](CollectionView&, std::optional<IndexPath>) { ++will; };
    view->didBounceToItemAtIndexPath = [&](CollectionView&, std::optional<IndexPath> ip) { ++did, didAt = ip; };

    view->setContentOffset(Point(0, 0), true);
    EXPECT_FALSE(view->isBouncing()) << "already there: nothing happens";
    EXPECT_EQ(will, 0);

    view->setContentOffset(Point(0, 100), true);
    EXPECT_EQ(will, 1);
    // A crossing time of -1 means that the target has not been passed yet. `lastFarther` keeps the
    // latest moment at which the offset was still more than one point away.
    double firstCrossing = -1, overshoot = 0, lastFarther = 0;
    double t = 0;
    while (view->isBouncing()) {
        FrameClock::shared().advanceFrames(1);
        t += FrameClock::shared().framePeriod();
        const double y = view->contentOffset().y;
        if (firstCrossing < 0 && y > 100) firstCrossing = t;
        overshoot = std::max(overshoot, y - 100);
        if (std::abs(y - 100) > 1 && view->isBouncing()) lastFarther = t;
    }
    // Offsets are sampled once a frame, so a crossing can be seen up to one frame late; hence the
    // tolerance of 1/60 s.
    EXPECT_NEAR(firstCrossing, 0.113, 1.0 / 60);
    EXPECT_GT(overshoot, 8.0);
    EXPECT_LE(overshoot, 8.5);
    EXPECT_LT(lastFarther, 0.37);
    // The bounce runs its full 1.5 s although it stays within one point of the target from 0.37 s
    // on. `isBouncing` and the did-bounce callback therefore lag behind what the eye sees. The
    // extra 1e-9 absorbs rounding in the summed frame times.
    EXPECT_NEAR(t, 1.5, 1.0 / 60 + 1e-9);
    EXPECT_EQ(view->contentOffset(), Point(0, 100));
    EXPECT_EQ(did, 1);
    EXPECT_EQ(didAt, (IndexPath{0, 0})) << "the item at the centre of the view once there (y 250)";
}

TEST_F(ToolkitViewTest, BouncingViewPagesByItsOwnPanWithAQuarterOfTheOvershoot) {
    auto view = tallBouncingView(window);
    view->awakeFromNib();
    auto pan = view->panGestureRecognizer();

    // Pulling down past the top moves the content by a quarter of the finger.
    touches->down(1, {150, 100});
    for (int y = 110; y <= 300; y += 10) {
        touches->move(1, {150, double(y)});
        FrameClock::shared().advanceFrames(1);
    }
    // The translation is read from the recognizer instead of assuming the finger's 200 points, as
    // part of the travel may be spent on recognition. A translation of 180, for example, gives an
    // offset of -45.
    const double pulled = pan->translationInView(view.get()).y;
    ASSERT_GT(pulled, 150);
    EXPECT_NEAR(view->contentOffset().y, -pulled * 0.25, 1e-9);
    EXPECT_EQ(view->contentOffset().x, 0) << "the axis that does not scroll keeps its offset";
    touches->up(1);
    // Two seconds cover the whole 1.5 s of a bounce.
    FrameClock::shared().advance(2);
    EXPECT_EQ(view->contentOffset(), Point(0, 0)) << "released past the top, it springs back to it";

    // A pan that starts while a bounce runs stops the bounce where it is.
    view->setContentOffset(Point(0, 600), true);
    // At 0.1 s the spring is still on its way, since it first crosses its target at about 0.113 s.
    FrameClock::shared().advance(0.1);
    ASSERT_TRUE(view->isBouncing());
    const double reached = view->contentOffset().y;
    touches->down(1, {150, 200});
    touches->move(1, {150, 190});
    touches->move(1, {150, 180});
    EXPECT_FALSE(view->isBouncing());
    // Inside the content range the offset follows the finger one to one, starting from where the
    // bounce was stopped: a translation of -20 adds 20 to the offset. The quarter factor applies
    // past the edge.
    EXPECT_NEAR(view->contentOffset().y, reached - pan->translationInView(view.get()).y, 1e-9);
    touches->up(1);
}

namespace {
// Separates the cheap placeholder, used to decide whether a row is offered, from the real item,
// whose requests are counted in `asked`.
struct TextSource : ActivityItemSource {
    bool empty = false;
    int asked = 0;
    ActivityItem placeholderItem() override { return empty ? ActivityItem{} : ActivityItem::ofData(Data{1}); }
    ActivityItem itemForActivityType(const std::string&) override {
        ++asked;
        return ActivityItem::ofData(Data{'h', 'i'});
    }
    std::string dataTypeIdentifierForActivityType(const std::string&) override { return types::kPlainText; }
};
}  // namespace

TEST_F(ToolkitViewTest, ShareActivityBecomesAMenuRowOnlyWhenItCanHandleTheItems) {
    auto presenter = ViewController::make();
    std::vector<SharedItem> performed;
    auto activity = std::make_shared<BlockActivity>(
        "export.text", "Export Text",
        [&](const std::vector<SharedItem>& items, ViewController&, Activity::Finished done) {
            performed = items;
            done(true, nullptr);
        });
    // Accepts any non-empty list, so the outcome depends on whether an empty placeholder is
    // dropped before the list reaches the activity.
    struct DataOnly : BlockActivity {
        using BlockActivity::BlockActivity;
        bool canPerformWithActivityItems(const std::vector<ActivityItem>& p) const override { return !p.empty(); }
    };
    auto picky = std::make_shared<DataOnly>("export.data", "Export Data", [](auto&, auto&, auto done) { done(true, nullptr); });

    auto source = std::make_shared<TextSource>();
    std::vector<std::string> chosen;
    auto row = ActionUtils::actionWithActivity(activity, {source}, [&](const MenuAction& a) { chosen.push_back(a.title); },
                                               [&] { return presenter; });
    ASSERT_TRUE(row);
    EXPECT_EQ(row->title, "Export Text");
    EXPECT_EQ(source->asked, 0) << "real items are made only once the row is chosen";
    // Choosing the row reports the action to the callback, asks the source for its real item and
    // hands that to the activity, tagged with the type the source names.
    row->handler();
    EXPECT_EQ(chosen, std::vector<std::string>{"Export Text"});
    ASSERT_EQ(performed.size(), 1u);
    EXPECT_EQ(performed[0].typeIdentifier, types::kPlainText);

    source->empty = true;
    EXPECT_FALSE(ActionUtils::actionWithActivity(picky, {source})) << "no usable placeholder: no row";
}
