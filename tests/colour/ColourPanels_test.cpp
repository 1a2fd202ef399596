// The colour panels headless: the mixer, colour bars and their presenter, the zen grid,
// the colour button and swatches, the comparison disc, the loupe, each rendered to a
// picture a person can look at.

#include "colour/bar/ColorBarPresenter.h"
#include "colour/bar/ColorBarViewController.h"
#include "colour/comparison/ColorComparisonViewController.h"
#include "colour/editor/ColorViewController.h"
#include "colour/eyedropper/ColorEyedropperSession.h"
#include "colour/host/ColourNotifications.h"
#include "colour/views/ColorButton.h"
#include "colour/views/ColorPaletteView.h"
#include "colour/views/ColorSwatch.h"
#include "colour/zen/ZenColorPresenter.h"
#include "colour/zen/ZenColorViewController.h"
#include "platform/view/controls/SystemSymbols.h"
#include "support/ColourFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace lumigra;
using namespace lumigra::testing;
using platform::Color;
using platform::Notification;
using platform::NotificationCenter;

namespace {

// Counts a notification's posts and keeps the last user info.
struct Recorder {
    Recorder(const char* name, const void* sender) {
        observer = NotificationCenter::defaultCenter().addObserver(name, sender, [this](const Notification& note) {
            ++count;
            last = note.userInfo;
        });
    }
    int count = 0;
    platform::UserInfo last;
    platform::NotificationObserver observer;
};

std::string hexOf(const Color& c) { return colorHexString(c); }

struct ColourPanels : ColourTest {};

}  // namespace

TEST_F(ColourPanels, OpeningADrawingMirrorsItsColoursWithoutMarkingItChanged) {
    auto document = canvas->doc;
    document->setColor0(hex("#e53935"));
    document->setColor1(hex("#1e88e5"));
    ASSERT_TRUE(saveSync(document));
    ASSERT_FALSE(document->hasUnsavedChanges());
    auto mixer = ColorMixerViewController::colorMixerViewController(canvas);
    canvas->mixer = mixer;
    mixer->mirrorDocument();
    mixer->observe(true);
    EXPECT_EQ(hexOf(mixer->color0()), "#e53935");
    EXPECT_EQ(hexOf(mixer->color1()), "#1e88e5");
    EXPECT_EQ(mixer->value(), 1);
    EXPECT_FALSE(document->hasUnsavedChanges());

    // A slot changed elsewhere is mirrored and made active, and is written once only.
    document->setColor0(hex("#00ff00"));
    EXPECT_EQ(hexOf(mixer->color0()), "#00ff00");
    EXPECT_EQ(mixer->value(), 0);
    EXPECT_EQ(mixer->colorKey(), "color0");
}

TEST_F(ColourPanels, MixerButtonsStripAndEraser) {
    auto mixer = canvas->mixer;
    auto window = showInWindow(mixer, {260, 52});
    mixer->observe(true);
    Recorder changed(ColourNotification::MixerColorDidChange, mixer.get());

    // The other button activates its slot and posts without user info.
    mixer->chooseButton(mixer->color0Button());
    EXPECT_EQ(mixer->value(), 0);
    EXPECT_EQ(changed.count, 1);
    EXPECT_TRUE(changed.last.empty());
    EXPECT_EQ(mixer->color0Button()->buttonState(), 1);
    // Choosing a colour answers the bubble that points at the buttons.
    EXPECT_NE(std::find(canvas->requests.begin(), canvas->requests.end(), "disable bubble canvas.modify-color"),
              canvas->requests.end());
    // The active one asks for its colour bar, colour 0 with its button as source.
    mixer->chooseButton(mixer->color0Button());
    EXPECT_EQ(canvas->requests.back(), "bar color0 with source");
    mixer->chooseButton(mixer->color1Button());
    mixer->chooseButton(mixer->color1Button());
    EXPECT_EQ(canvas->requests.back(), "bar color1");

    // Mixing left between the ends hands the mix over to colour 1, in the document too.
    mixer->enterMixing();
    EXPECT_NE(std::find(canvas->requests.begin(), canvas->requests.end(), "disable bubble canvas.color-mixer"),
              canvas->requests.end());
    EXPECT_EQ(mixer->state(), ColorMixerViewController::mixing);
    EXPECT_FALSE(mixer->strip()->isHidden());
    render(*mixer->view(), "mixer-mixing");
    mixer->setValue(0.5);
    EXPECT_EQ(mixer->selectedButton(), nullptr);
    const std::string mixed = hexOf(mixer->color());
    mixer->cancelMixing();
    EXPECT_EQ(mixer->state(), ColorMixerViewController::twoColors);
    EXPECT_EQ(hexOf(canvas->doc->color1()), mixed);
    EXPECT_EQ(mixer->value(), 1);

    // The eraser forces one colour and shows on colour 1's button.
    mixer->setErasing(true);
    EXPECT_EQ(mixer->state(), ColorMixerViewController::oneColor);
    EXPECT_TRUE(mixer->color0Button()->isHidden());
    EXPECT_TRUE(std::holds_alternative<platform::Image>(*mixer->color1Button()->drawable()));
    mixer->setErasing(false);
    EXPECT_EQ(mixer->state(), ColorMixerViewController::twoColors);
    render(*mixer->view(), "mixer");

    // On a vertical display the panel holds one colour and paints with colour 1.
    canvas->vertical = true;
    mixer->updateState();
    EXPECT_EQ(mixer->state(), ColorMixerViewController::oneColor);
    EXPECT_EQ(mixer->colorKey(), "color1");
}

TEST_F(ColourPanels, EachMixerStateLaysItsControlsOutSideBySideInsideThePanel) {
    // Placed as the canvas places it: by its trailing and bottom edges and its height, so
    // its width is its own.
    auto mixer = canvas->mixer;
    auto host = platform::ViewController::make<platform::ViewController>();
    auto window = showInWindow(host, {400, 80});
    host->addChildViewController(mixer);
    auto view = mixer->view();
    host->view()->addSubview(view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    platform::LayoutConstraint::activateConstraints(
        {view->trailingAnchor().constraintEqualTo(host->view()->trailingAnchor(), -12),
         view->bottomAnchor().constraintEqualTo(host->view()->bottomAnchor(), -12),
         view->heightAnchor().constraintEqualToConstant(52)});
    mixer->didMoveToParentViewController(host);

    const std::vector<std::pair<const char*, std::function<void()>>> states = {
        {"mixer-two-colours", [&] { mixer->cancelMixing(); }},
        {"mixer-mixing-own-width", [&] { mixer->enterMixing(); }},
        {"mixer-two-colours-again", [&] { mixer->cancelMixing(); }},
        {"mixer-one-colour", [&] { mixer->setErasing(true); }},
    };
    for (const auto& [name, enter] : states) {
        SCOPED_TRACE(name);
        enter();
        window->layoutIfNeeded();
        render(*view, name);
        const platform::Rect bounds = view->bounds();
        double lastEnd = 0;
        int shown = 0;
        for (const auto& control : {std::shared_ptr<platform::View>(mixer->color0Button()), std::shared_ptr<platform::View>(mixer->mixerButton()),
                                    std::shared_ptr<platform::View>(mixer->strip()), std::shared_ptr<platform::View>(mixer->cancelButton()),
                                    std::shared_ptr<platform::View>(mixer->color1Button())}) {
            if (control->isHidden()) continue;
            ++shown;
            const platform::Rect f = control->superview()->convertRectTo(control->frame(), view.get());
            EXPECT_GT(f.size.width, 0);
            EXPECT_GE(f.origin.x, lastEnd + 4) << "controls keep apart, in order, inside the panel";
            EXPECT_LE(f.origin.x + f.size.width, bounds.size.width - 4);
            EXPECT_GE(f.origin.y, 0);
            EXPECT_LE(f.origin.y + f.size.height, bounds.size.height);
            lastEnd = f.origin.x + f.size.width;
        }
        EXPECT_EQ(shown, mixer->state() == ColorMixerViewController::mixing ? 4 : mixer->state() == ColorMixerViewController::twoColors ? 3 : 1);
    }
}

TEST_F(ColourPanels, TheEditorOffersModifyOnlyForADrawingsColourAndItsResultGoesToTheSlot) {
    auto mixer = canvas->mixer;
    showInWindow(mixer, {260, 52});
    mixer->presentColorPickerWithSender(mixer->color1Button());  // black: one of the drawing's colours
    ASSERT_TRUE(canvas->editor);
    EXPECT_EQ(canvas->editor->actions(), unsigned(ColorActionAdd | ColorActionModify));
    canvas->editor->completionHandler(hex("#336699"), ColorActionModify);
    EXPECT_EQ(hexOf(canvas->doc->color1()), "#336699");
    EXPECT_TRUE(canvas->doc->containsColor(hex("#336699")));
    EXPECT_FALSE(canvas->doc->containsColor(hex("#000000")));

    mixer->setColor0(hex("#123456"));  // not in the list
    mixer->presentColorPickerWithSender(mixer->color0Button());
    EXPECT_EQ(canvas->editor->actions(), unsigned(ColorActionAdd));
}

TEST_F(ColourPanels, ColourBarsListTheDrawingsColoursAndFollowItsNotifications) {
    auto bar0 = ColorBarViewController::colorBarViewControllerWithColorKey(canvas, "color0");
    auto window0 = showInWindow(bar0, {50, 400});
    EXPECT_EQ(bar0->dataSource().size(), 4u);
    EXPECT_EQ(bar0->preferredSize().height, 4 * 40);  // no eraser, no buttons

    auto bar1 = ColorBarViewController::colorBarViewControllerWithColorKey(canvas, "color1");
    auto window1 = showInWindow(bar1, {50, 600});
    ASSERT_EQ(bar1->dataSource().size(), 5u);
    EXPECT_TRUE(isEraserItem(bar1->dataSource().front()));
    EXPECT_FALSE(bar1->removeButton()->isHidden());
    // The mixer rests on colour 1 (black): the "color1" bar selects it, the other none.
    EXPECT_EQ(bar1->cellsView()->selectedIndex(), bar1->indexOfItem(ColorItem{hex("#000000")}));
    EXPECT_FALSE(bar0->cellsView()->selectedIndex());
    render(*bar1->view(), "colour-bar");
    EXPECT_EQ(bar1->cellsView()->contentOffset().y, 0);  // the list fits: nothing scrolled away

    // Adding a colour reaches the list through the document's notification; a colour
    // equal to one listed (below 8 bits) changes nothing.
    Recorder resized(ColourNotification::BarDidResize, bar1.get());
    canvas->doc->addColor(hex("#43a047"));
    EXPECT_EQ(bar1->dataSource().size(), 6u);
    EXPECT_EQ(resized.count, 1);
    auto before = bar1->cellsView()->cell(1);
    canvas->doc->addColor(Color::rgb(0.2627 + 0.001, 0.6275, 0.2784));
    EXPECT_EQ(bar1->dataSource().size(), 6u);
    EXPECT_EQ(bar1->cellsView()->cell(1), before);  // the cells were not rebuilt
    canvas->doc->setColors({hex("#ffffff"), hex("#000000")});
    EXPECT_EQ(bar1->dataSource().size(), 3u);
    EXPECT_TRUE(bar1->removeButton()->isHidden());  // two colours: nothing to remove
}

TEST_F(ColourPanels, RemoveModeReturnsToSelectingAtTwoColoursAndTheEraserNeverTouchesTheDocument) {
    auto bar = ColorBarViewController::colorBarViewControllerWithColorKey(canvas, "color1");
    auto window = showInWindow(bar, {50, 600});
    bar->remove();
    EXPECT_TRUE(bar->isRemoving());
    EXPECT_FALSE(bar->validateButton()->isHidden());
    EXPECT_TRUE(bar->addButton()->isHidden());
    EXPECT_EQ(bar->dataSource().size(), 4u);  // no eraser while removing
    EXPECT_EQ(bar->cellsView()->cell(0)->mark(), ColorSwatch::Mark::remove);
    render(*bar->view(), "colour-bar-remove");
    bar->tapItemAtIndex(0);
    EXPECT_TRUE(bar->isRemoving());
    bar->tapItemAtIndex(0);
    EXPECT_EQ(canvas->doc->colors().size(), 2u);
    EXPECT_FALSE(bar->isRemoving());
    EXPECT_TRUE(bar->validateButton()->isHidden());

    Recorder picked(ColourNotification::BarDidSelectItem, bar.get());
    const std::string color1 = hexOf(canvas->doc->color1());
    bar->tapItemAtIndex(0);  // the eraser
    ASSERT_EQ(picked.count, 1);
    EXPECT_EQ(picked.last.size(), 1u);
    EXPECT_TRUE(std::any_cast<bool>(picked.last[ColourNotification::kErasing]));
    EXPECT_EQ(hexOf(canvas->doc->color1()), color1);
}

TEST_F(ColourPanels, ThePresenterAppliesPicksAndPinningShiftsTheStickyConstraints) {
    auto bar = ColorBarViewController::colorBarViewControllerWithColorKey(canvas, "color1");
    auto window = showInWindow(bar, {50, 600});
    ColorBarPresenter presenter(bar, canvas);
    auto anchorView = platform::View::make();
    CanvasStickyConstraints stickyList;
    std::vector<std::shared_ptr<platform::LayoutConstraint>> sticky{anchorView->widthAnchor().constraintEqualToConstant(10)};
    stickyList.add(sticky[0]);
    presenter.stickyConstraints = &stickyList;
    int dismissals = 0;
    presenter.performDismissal = [&](bool) { ++dismissals; };
    presenter.subscribe();

    bar->tapItemAtIndex(0);  // eraser
    EXPECT_TRUE(canvas->mixer->isErasing());
    EXPECT_EQ(canvas->updates, 1);
    bar->tapItemAtIndex(2);  // a colour: the slot takes it, the eraser is off
    EXPECT_FALSE(canvas->mixer->isErasing());
    EXPECT_EQ(canvas->updates, 2);
    EXPECT_EQ(hexOf(canvas->doc->color1()), hexOf(*itemColor(bar->dataSource()[2])));

    bar->pin();
    EXPECT_EQ(sticky[0]->constant(), 60);
    presenter.dismissAnimated(true);
    EXPECT_EQ(dismissals, 0);  // pinned
    auto late = anchorView->heightAnchor().constraintEqualToConstant(5);
    presenter.updateStickyConstraint(late);
    EXPECT_EQ(late->constant(), 55);
    bar->pin();
    EXPECT_EQ(sticky[0]->constant(), 10);
    EXPECT_EQ(dismissals, 1);  // unpinning closes it
}

TEST_F(ColourPanels, ThePinButtonKeepsItsOwnImagesThroughPinningAndUnpinning) {
    auto bar = ColorBarViewController::colorBarViewControllerWithColorKey(canvas, "color1");
    auto window = showInWindow(bar, {50, 600});
    auto pin = bar->pinButton();
    const QImage unpinned = pin->imageForState(platform::ControlStateNormal).pixels;
    const QImage plus = platform::systemSymbolImage("plus", 17, platform::ViewColor::white()).pixels;
    ASSERT_FALSE(unpinned.isNull());
    EXPECT_NE(unpinned, plus);
    for (int round = 0; round < 2; ++round) {
        bar->pin();
        const QImage pinned = pin->imageForState(platform::ControlStateNormal).pixels;
        EXPECT_NE(pinned, unpinned);
        EXPECT_NE(pinned, plus);
        // Pressed, the button shows what the tap will make of it.
        EXPECT_EQ(pin->imageForState(platform::ControlStateHighlighted).pixels, unpinned);
        bar->pin();
        EXPECT_EQ(pin->imageForState(platform::ControlStateNormal).pixels, unpinned) << "round " << round;
        EXPECT_EQ(pin->imageForState(platform::ControlStateHighlighted).pixels, pinned);
    }
    // Pinning is what the pin's bubble points at: it is switched off and taken away.
    EXPECT_NE(std::find(canvas->requests.begin(), canvas->requests.end(), "disable bubble colorbar.pin-bar"),
              canvas->requests.end());
}

TEST_F(ColourPanels, TheBarsBubblesFollowItsButtonsAndItsEraser) {
    auto bar = ColorBarViewController::colorBarViewControllerWithColorKey(canvas, "color1");
    auto window = showInWindow(bar, {50, 600});
    auto identifiers = [](const std::vector<ViewControllerUtils::HelpBubbleRequest>& stack) {
        std::vector<std::string> ids;
        for (const auto& request : stack) ids.push_back(request.identifier);
        return ids;
    };
    // Joining the canvas asks for the stack: pin, then palettes, beside the bar.
    auto parent = platform::ViewController::make<platform::ViewController>();
    bar->didMoveToParentViewController(parent);
    ASSERT_EQ(canvas->bubbleStacks.size(), 1u);
    const auto stack = canvas->bubbleStacks[0];
    EXPECT_EQ(identifiers(stack), (std::vector<std::string>{"colorbar.pin-bar", "colorbar.palettes"}));
    EXPECT_EQ(stack[0].sourceView, bar->pinButton());
    EXPECT_EQ(stack[1].sourceView, bar->paletteButton());
    for (const auto& request : stack) {
        EXPECT_EQ(request.permittedArrowDirections, 12u);
        EXPECT_EQ(request.permittedArrowPositions, 7u);
    }
    // The colour 0 bar has no buttons, so no bubbles.
    auto bar0 = ColorBarViewController::colorBarViewControllerWithColorKey(canvas, "color0");
    auto window0 = showInWindow(bar0, {50, 600});
    EXPECT_TRUE(bar0->helpBubbleStack().empty());

    // The eraser's bubble shows while its cell is on screen and no other bubble is up.
    canvas->shownBubble = "canvas.layers";
    bar->displayEraserHelpIfNeeded();
    EXPECT_EQ(canvas->shownBubble, "canvas.layers");
    canvas->shownBubble.reset();
    bar->displayEraserHelpIfNeeded();
    EXPECT_EQ(canvas->shownBubble, "colorbar.color-eraser");
    // Picking the eraser switches its bubble off and takes it away.
    bar->tapItemAtIndex(0);
    EXPECT_FALSE(canvas->shownBubble);
    EXPECT_NE(std::find(canvas->requests.begin(), canvas->requests.end(), "disable bubble colorbar.color-eraser"),
              canvas->requests.end());

    // Leaving the canvas takes the stack's bubbles away.
    canvas->requests.clear();
    bar->willMoveToParentViewController(nullptr);
    EXPECT_EQ(canvas->requests, (std::vector<std::string>{"dismiss bubble colorbar.pin-bar", "dismiss bubble colorbar.palettes"}));
}

TEST_F(ColourPanels, ANarrowAndTallWindowUnpinsThePinnedBar) {
    auto bar = ColorBarViewController::colorBarViewControllerWithColorKey(canvas, "color1");
    auto window = showInWindow(bar, {50, 600});
    ColorBarPresenter presenter(bar, canvas);
    CanvasStickyConstraints stickyList;
    auto anchorView = platform::View::make();
    auto room = anchorView->widthAnchor().constraintEqualToConstant(12);
    stickyList.add(room);
    presenter.stickyConstraints = &stickyList;
    presenter.subscribe();
    bar->pin();
    ASSERT_TRUE(bar->isSticky());
    EXPECT_EQ(room->constant(), 62);
    // Wide again with nothing changed: the bar stays pinned.
    bar->traitCollectionDidChange(bar->traitCollection());
    EXPECT_TRUE(bar->isSticky());
    canvas->vertical = true;
    bar->traitCollectionDidChange(bar->traitCollection());
    EXPECT_FALSE(bar->isSticky());
    EXPECT_TRUE(bar->pinButton()->isHidden());
    EXPECT_EQ(room->constant(), 12);
}

TEST_F(ColourPanels, ZenGridAddsTheEditedColourFromItsLastCellAndWritesTheSlotOncePerDrag) {
    auto zen = ZenColorViewController::zenColorViewControllerWithColorKey(canvas, "color1");
    ZenColorPresenter presenter(zen, canvas);
    presenter.subscribe();
    auto window = showInWindow(zen, {320, 568});
    zen->observe(true);
    // The document holds black, white, red and blue; the edited colour is black.
    EXPECT_EQ(zen->colorSet().size(), 5u);
    EXPECT_EQ(zen->gridHeight(), 36);

    // A colour that sorts after the others: its add cell is the last cell.
    zen->setColor(hex("#d81b60"));
    zen->updateColorSet();
    ASSERT_EQ(zen->colorSet().size(), 6u);
    EXPECT_TRUE(isAddColorItem(zen->colorSet().back()));
    zen->didSelectItemAtIndex(5);
    EXPECT_TRUE(canvas->doc->containsColor(hex("#d81b60")));
    EXPECT_EQ(zen->colorSet().size(), 6u);
    EXPECT_FALSE(isAddColorItem(zen->colorSet().back()));

    // A drag of the field: continuous changes, the comparison shown, one write at the end.
    Recorder changes(ColourNotification::ZenColorDidChange, zen.get());
    int writes = 0;
    auto counter = NotificationCenter::defaultCenter().addObserver(DocumentNotification::Color1DidUpdate, canvas->doc.get(),
                                                                   [&](const Notification&) { ++writes; });
    auto field = zen->fieldPicker();
    auto touch = std::make_shared<platform::Touch>();
    touch->window = window;
    touch->view = field;
    platform::Event event;
    event.allTouches = {touch};
    const platform::Point origin = field->convertPointTo({0, 0}, nullptr);
    for (int i = 0; i < 4; ++i) {
        touch->phase = i == 0 ? platform::TouchPhase::Began : i == 3 ? platform::TouchPhase::Ended : platform::TouchPhase::Moved;
        touch->windowLocation = {origin.x + 40.0 * (i + 1), origin.y + 20.0 * (i + 1)};
        if (i == 0) field->touchesBegan({touch}, event);
        else if (i == 3) field->touchesEnded({touch}, event);
        else field->touchesMoved({touch}, event);
    }
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(canvas->requests.back(), "dismiss comparison");
    EXPECT_NE(std::find(canvas->requests.begin(), canvas->requests.end(), "comparison"), canvas->requests.end());
    EXPECT_GE(changes.count, 5);
    EXPECT_EQ(hexOf(canvas->doc->color1()), hexOf(zen->color()));
    render(*zen->view(), "zen-grid");

    // The eraser cell sets the mixer's erasing flag through the presenter.
    const auto eraser = indexOfItem(zen->colorSet(), EraserItem{});
    zen->didSelectItemAtIndex(*eraser);
    EXPECT_TRUE(canvas->mixer->isErasing());
    zen->didSelectItemAtIndex(3);
    EXPECT_FALSE(canvas->mixer->isErasing());
    // Black and white have no menu; other colours offer update then delete.
    EXPECT_FALSE(zen->menuForItemAtIndex(0));
    auto menu = zen->menuForItemAtIndex(3);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->children.size(), 2u);
    EXPECT_TRUE(menu->children[1].destructive);
}

TEST_F(ColourPanels, ComparisonDiscFollowsOnlyNotificationsThatSayWhetherTheyAreContinuous) {
    auto controller = ColorComparisonViewController::colorComparisonViewControllerWithReferenceColor(hex("#e53935"));
    auto window = showInWindow(controller, {256, 256});
    auto disc = controller->comparisonView();
    EXPECT_EQ(hexOf(*disc->color0()), "#e53935");
    EXPECT_EQ(hexOf(*disc->color1()), "#e53935");
    NotificationCenter::defaultCenter().post(ColourNotification::ZenColorDidChange, nullptr,
                                             {{ColourNotification::kColor, hex("#1e88e5")}});
    EXPECT_EQ(hexOf(*disc->color1()), "#e53935");
    NotificationCenter::defaultCenter().post(ColourNotification::ZenColorDidChange, nullptr,
                                             {{ColourNotification::kContinuous, false}, {ColourNotification::kColor, hex("#1e88e5")}});
    EXPECT_EQ(hexOf(*disc->color1()), "#1e88e5");
    const QImage image = render(*disc, "comparison");
    // Left half old, right half new, a white ring stroked inside the bounds.
    EXPECT_EQ(QColor(image.pixel(128, 256)).name().toStdString(), "#e53935");
    EXPECT_EQ(QColor(image.pixel(384, 256)).name().toStdString(), "#1e88e5");
    EXPECT_EQ(QColor(image.pixel(256, 2)).name().toStdString(), "#ffffff");

    // A 100 x 60 disc is a capsule; a 4-point border lies 2 points inside.
    auto capsule = ColorComparisonView::comparisonView({{0, 0}, {100, 60}});
    EXPECT_EQ(capsule->cornerRadius(), 30);
    capsule->setBorderWidth(4);
    EXPECT_EQ(capsule->outlineRect(), (platform::Rect{{2, 2}, {96, 56}}));
}

TEST_F(ColourPanels, ColourButtonBordersStandOutFromTheirDrawable) {
    const struct {
        unsigned style;
        const char* color;
        double width;
        platform::ViewColor border;
    } cases[] = {
        {3, "#ffffff", 2, platform::ViewColor::black()}, {3, "#000000", 2, platform::ViewColor::white()},
        {3, "#e53935", 2, platform::ViewColor::white()}, {1, "#f0f0f0", 2, platform::ViewColor::black()},
        {1, "#1e88e5", 0, platform::ViewColor::white()}, {2, "#ffffff", 0, platform::ViewColor::black()},
        {0, "#000000", 0, platform::ViewColor::white()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.color) + " style " + std::to_string(c.style));
        auto button = ColorButton::colorButton();
        button->borderStyle = c.style;
        button->setDrawable(hex(c.color));
        EXPECT_EQ(button->layer()->borderWidth(), c.width);
        EXPECT_EQ(button->layer()->borderColor(), c.border);
    }
    auto button = ColorButton::colorButton();
    button->setButtonState(1);
    EXPECT_FALSE(button->imageForState(platform::ControlStateNormal).isNull());
    button->setButtonState(0);
    EXPECT_TRUE(button->imageForState(platform::ControlStateNormal).isNull());

    // The swatch's mark: remove wins over check, highlighting dims the remove mark.
    auto swatch = ColorSwatch::swatch();
    swatch->setSelected(true);
    EXPECT_EQ(swatch->mark(), ColorSwatch::Mark::check);
    swatch->setRemovable(true);
    EXPECT_EQ(swatch->mark(), ColorSwatch::Mark::remove);
    swatch->setHighlighted(true);
    EXPECT_EQ(swatch->mark(), ColorSwatch::Mark::removeHighlighted);
    int modified = 0;
    swatch->modifyHandler = [&] { ++modified; };
    swatch->modify();
    EXPECT_EQ(modified, 1);
    swatch->presentMenu = [](ColorSwatch&) {};
    swatch->modify();
    EXPECT_EQ(modified, 1);  // a menu wins over the handler
}

TEST_F(ColourPanels, TheLoupeTurnsInTheTopBandAndTheSessionNeverOutlivesThePress) {
    const double q = M_PI / 2;
    const struct {
        double x, y, current, expected;
    } table[] = {{500, 400, 0, 0}, {100, 100, 0, q}, {900, 100, 0, -q}, {400, 100, 0, q}, {600, 100, 0, -q},
                 {600, 100, q, q}, {400, 100, -q, -q}, {100, 100, -q, q}, {500, 150, q, 0}};
    for (const auto& row : table)
        EXPECT_EQ(ColorEyedropperPlacement::rotation(row.x, row.y, 1024, row.current), row.expected) << row.x << "," << row.y;

    ColorEyedropperSession session(canvas);
    int shown = 0, hidden = 0;
    session.presentLoupe = [&](const auto&) { ++shown; };
    session.dismissLoupe = [&](const auto&) { ++hidden; };
    canvas->mixer->setValue(0);
    session.didPickColor(hex("#e53935"), {300, 300}, false);
    session.didPickColor(hex("#1e88e5"), {310, 300}, true);
    ASSERT_TRUE(session.isShowingLoupe());
    EXPECT_EQ(hexOf(session.loupe()->color()), "#1e88e5");
    render(*session.loupe()->view(), "loupe");
    session.didPickColor(hex("#43a047"), {320, 300}, false);
    EXPECT_FALSE(session.isShowingLoupe());
    EXPECT_EQ(hexOf(canvas->doc->color0()), "#43a047");  // the slot the mixer paints with
    EXPECT_EQ(canvas->updates, 1);

    // A press cancelled without its final report only hides the loupe.
    session.didPickColor(hex("#ffffff"), {300, 300}, false);
    session.pressDidEnd();
    EXPECT_FALSE(session.isShowingLoupe());
    EXPECT_EQ(hexOf(canvas->doc->color0()), "#43a047");
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(hidden, 2);
}

TEST_F(ColourPanels, PaletteViewsAndSwatchesRender) {
    auto palette = ColorPaletteView::paletteView();
    palette->setColors(canvas->doc->colors());
    palette->setFrame({{0, 0}, palette->intrinsicContentSize()});
    const QImage image = render(*palette, "palette-view");
    EXPECT_EQ(image.size(), QSize(576, 128));
    EXPECT_EQ(QColor(image.pixel(32, 32)).name().toStdString(), hexOf(canvas->doc->colors()[0]));
}
