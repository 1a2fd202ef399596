/*
 * Drives option panels in a test window and checks their size, look, row behaviour and scrolling.
 * A test builds a panel, adds options and usually presents it, then sends events to the rows' own
 * controls as a touch would and moves the fixture's time on, so that fades, moves and dismissals
 * have run before the result is read. What happens next depends on the row: a grouped choice, a
 * toggle, a switch or a slider leaves the panel up, while a choice without a group closes it.
 */
#include "platform/foundation/Exception.h"
#include "platform/view/render/ViewRenderer.h"
#include "tests/common/ScreenFixture.h"
#include "ui/optionpanel/OptionPanelViewController.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/views/ViewUtils.h"

#include <gtest/gtest.h>

using namespace lumigra;
using namespace lumigra::platform;

namespace {

// The size tests rest on this window's height of 768; a different one changes how many rows fit.
class OptionPanelTest : public lumigra::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        openWindow(Rect(0, 0, 1024, 768));
    }
    std::shared_ptr<OptionPanelViewController> panelWith(int plainOptions) {
        auto panel = OptionPanelViewController::optionPanelViewControllerWithTitle("Layer");
        for (int i = 0; i < plainOptions; ++i)
            panel->addOption(Option::optionWithTitle("Option " + std::to_string(i), std::nullopt, {}));
        return panel;
    }
    // The presentation is animated, so half a second is let pass for it to end before a test reads
    // frames or sends events.
    void present(const std::shared_ptr<OptionPanelViewController>& panel) {
        screen->presentViewController(panel, true);
        advance(0.5);
    }
};

}  // namespace

TEST_F(OptionPanelTest, PreferredSizeFitsTheRowsBetweenTheMargins) {
    auto panel = panelWith(3);
    auto size = panel->preferredContentSizeForPresentation();
    // A title without height would let the sum below pass with no title laid out at all.
    ASSERT_GT(panel->titleLabel->intrinsicContentSize().height, 0);
    const double top = panel->scrollView->frame().origin.y;
    EXPECT_DOUBLE_EQ(top, 25 + panel->titleLabel->intrinsicContentSize().height + 25);
    // Each row takes 51, so three rows add 153 below the scroll view's top.
    EXPECT_EQ(size, Size(300, 15 + 1 + top + 3 * 51));

    auto tall = panelWith(40);  // 768 − 2 × 100 leaves room for fewer rows
    const double height = tall->preferredContentSizeForPresentation().height;
    const long fit = tall->maximumOptionCount();
    EXPECT_LT(fit, 40);
    EXPECT_DOUBLE_EQ(height, 16 + tall->scrollView->frame().origin.y + double(fit) * 51);
    // The limit is 768 - 200 = 568, but the height comes in whole rows and may round up, so it can
    // pass the limit by at most half a row, to 593.5.
    EXPECT_LE(height, 768 - 200 + 51 / 2.0);
    present(tall);
    EXPECT_EQ(tall->view()->frame().size, tall->preferredContentSizeForPresentation());
    // All 40 rows stay in the content, 40 × 51 = 2040 high, so the ones that do not fit are
    // reached by scrolling.
    EXPECT_GT(tall->scrollView->contentSize().height, tall->scrollView->bounds().size.height);
}

TEST_F(OptionPanelTest, TheLookFollowsSizeStylesAndPresentation) {
    auto panel = panelWith(1);
    // The view is loaded before the setters run, so they must restyle views that already exist and
    // not just store values for a later load.
    panel->loadViewIfNeeded();
    panel->setTitleBarStyle(2);
    panel->setSize(1);
    EXPECT_EQ(panel->titleLabel->font().pixelSize(), 18);
    panel->setSize(3);
    EXPECT_EQ(panel->titleLabel->font().pixelSize(), 23);
    EXPECT_DOUBLE_EQ(panel->layout()->titlePadding.left, 60);

    EXPECT_DOUBLE_EQ(ViewUtils::cornerRadius(*panel->view()), 0);  // popover: plain
    EXPECT_TRUE(panel->closeButton->isHidden());
    panel->setModalPresentationStyle(ModalPresentationStyle::Custom);
    EXPECT_DOUBLE_EQ(ViewUtils::cornerRadius(*panel->view()), 20);
    EXPECT_NEAR(panel->view()->layer()->shadowOpacity(), 0.1, 1e-6);
    EXPECT_DOUBLE_EQ(panel->view()->layer()->shadowRadius(), 3);
    EXPECT_FALSE(panel->closeButton->isHidden());
    EXPECT_DOUBLE_EQ(panel->paddingConstraints.front()->constant(), 15);
    panel->setSelectionStyle(1);
    // Selection style 1 takes away the padding of 15, so the rows reach the panel's edge.
    EXPECT_DOUBLE_EQ(panel->paddingConstraints.front()->constant(), 0);

    // The second argument is what brings the help button: with it, even a custom presentation
    // hides the close button that the panel above shows.
    auto helped = OptionPanelViewController::optionPanelViewControllerWithTitle("Paper", std::string("paper"));
    helped->setModalPresentationStyle(ModalPresentationStyle::Custom);
    helped->loadViewIfNeeded();
    helped->invalidateLayout();
    EXPECT_FALSE(helped->helpButton->isHidden());
    EXPECT_TRUE(helped->closeButton->isHidden());
}

TEST_F(OptionPanelTest, ACardsRowsKeepToItsRoundedCorners) {
    auto panel = panelWith(3);
    panel->setModalPresentationStyle(ModalPresentationStyle::Custom);
    panel->setSelectionStyle(1);  // rows down to the card's foot
    present(panel);
    window->layoutIfNeeded();
    // A scale of 1 makes one image pixel one window point, so the card's rect in window
    // coordinates can index the image directly.
    const QImage frame = ViewRenderer::renderToImage(*window, 1);
    const Rect card = panel->view()->convertRectTo(panel->view()->bounds(), window.get());
    ASSERT_GT(card.size.height, 100);
    const int bottom = int(card.maxY()) - 2;
    const QColor row = frame.pixelColor(int(card.midX()), bottom);
    // The card's corners have a radius of 20. A pixel centre 1.5 in from both edges is 18.5 from
    // the arc's centre each way, about 26 in all, so it lies outside the curve and must not show
    // the row's colour.
    for (int x : {int(card.minX()) + 1, int(card.maxX()) - 2})
        EXPECT_NE(frame.pixelColor(x, bottom), row) << "the row squares off the corner at x " << x;
}

TEST_F(OptionPanelTest, ChoicesInAGroupKeepThePanelOpenAndMoveTheTab) {
    auto panel = panelWith(0);
    panel->setSelectionStyle(1);
    std::vector<std::string> chosen;
    auto note = [&](Option& o) { chosen.push_back(o.title); };
    // Normal and Multiply share the group "blend" and so one tab, and choosing one deselects the
    // other. Reset has no group.
    auto normal = SelectableOption::optionWithTitle("Normal", std::nullopt, std::string("blend"), true, note);
    auto multiply = SelectableOption::optionWithTitle("Multiply", std::nullopt, std::string("blend"), false, note);
    auto alone = SelectableOption::optionWithTitle("Reset", std::nullopt, std::nullopt, false, note);
    for (auto& o : {normal, multiply, alone}) panel->addOption(o);
    present(panel);
    auto tab = panel->tabs().at("blend");
    EXPECT_DOUBLE_EQ(tab->view->alpha(), 1);  // faded in at the first selection
    EXPECT_TRUE(normal->checkMarkView->isHidden());  // tabs instead of check marks
    EXPECT_DOUBLE_EQ(tab->view->frame().midY(), normal->view->frame().midY());

    multiply->innerButton->sendActionsForControlEvents(ControlEventTouchUpInside);
    advance(0.1);
    // A tenth of a second in, the tab is still on its way, so the test reads the presented
    // position, which must already have left Normal's row. The frame is compared only once the
    // move is over.
    EXPECT_GT(tab->view->layer()->presentation<Point>("position").y, normal->view->frame().midY());
    advance(0.3);
    EXPECT_DOUBLE_EQ(tab->view->frame().midY(), multiply->view->frame().midY());
    EXPECT_FALSE(normal->isSelected());
    EXPECT_EQ(screen->presentedViewController(), panel);

    alone->innerButton->sendActionsForControlEvents(ControlEventTouchUpInside);
    advance(0.5);
    // Only touched options report. Normal is missing, though it began selected and was then
    // deselected by the choice of Multiply.
    EXPECT_EQ(chosen, (std::vector<std::string>{"Multiply", "Reset"}));
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(OptionPanelTest, TogglesSwitchesAndSlidersCallTheirHandlersWithoutClosing) {
    auto panel = panelWith(0);
    int toggles = 0, switches = 0;
    std::vector<double> values;
    // The disabled value comes first: while the option is off the row offers "Show grid", and once
    // on it offers "Hide grid".
    auto grid = TogglableOption::optionWithDisabledValue(TogglableOptionValue::valueWithTitle("Show grid", std::nullopt),
                                                         TogglableOptionValue::valueWithTitle("Hide grid", std::nullopt),
                                                         false, [&](Option&) { ++toggles; });
    auto snap = SwitchOption::optionWithTitle("Snap", std::nullopt, false, [&](Option&) { ++switches; });
    auto opacity = SlidableOption::optionWithTitle("Opacity", std::nullopt, 0.5,
                                                   [&](SlidableOption&, double v) { values.push_back(v); });
    // The vector's type is spelled out because the three options are of different classes, and a
    // bare braced list could not deduce a common one.
    for (auto& o : std::vector<std::shared_ptr<Option>>{grid, snap, opacity}) panel->addOption(o);
    present(panel);

    grid->innerButton->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_EQ(grid->innerButton->titleForState(ControlStateNormal), "Hide grid");
    // This also sets up the check below: the option is now on, so it can end up off only if the
    // control's event carried the new state over.
    snap->setEnabled(true);  // from code: no handler
    snap->control->setOn(false);
    snap->control->sendActionsForControlEvents(ControlEventValueChanged);
    // Setting the value does not call the handler; the event does, which is why just one value is
    // recorded. 0.75 is exact in binary, so the vectors can be compared for equality.
    opacity->slider->setValue(0.75);
    opacity->slider->sendActionsForControlEvents(ControlEventValueChanged);
    // Long enough for a dismissal to finish, as in the group test, so a panel that wrongly closed
    // would be gone by the check.
    advance(0.5);
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(switches, 1);
    EXPECT_FALSE(snap->isEnabled());
    EXPECT_EQ(values, std::vector<double>{0.75});
    EXPECT_EQ(screen->presentedViewController(), panel);
    EXPECT_THROW(Option::optionWithTitle("x", std::nullopt, std::nullopt, {}), Exception);
}

TEST_F(OptionPanelTest, ScrollingToAnOptionWaitsForTheRowsAndSurvivesAShortWindow) {
    auto panel = panelWith(30);
    auto target = SelectableOption::optionWithTitle("Deep", std::nullopt, std::string("g"), true, {});
    panel->addOption(target);
    // There is nothing to scroll yet, so the panel has to keep the request until its rows are laid
    // out. The target is the last of 31 rows, well below the fold, so a lost request would leave
    // the offset at 0.
    panel->scrollToFirstSelectedOptionAnimated(true);  // before the panel is shown
    present(panel);
    EXPECT_GT(panel->scrollView->contentOffset().y, 0);

    // A window too short for a single row.
    window->setFrame(Rect(0, 0, 1024, 150));
    // Margins of 100 above and below leave 150 - 200 = -50, so the row count is not positive, and
    // the scroll that follows must not turn that into a negative offset.
    EXPECT_LE(panel->maximumOptionCount(), 0);
    panel->scrollToOption(target, false);
    EXPECT_GE(panel->scrollView->contentOffset().y, 0);
}

// A row whose title starts further in (the paper's grain rows) still shows its whole
// title: the leading moves the title, it does not eat into it.
TEST_F(OptionPanelTest, ATitleLeadingMovesTheTitleWithoutCuttingIt) {
    auto panel = OptionPanelViewController::optionPanelViewControllerWithTitle("Paper");
    panel->setSize(3);
    std::vector<std::shared_ptr<Option>> rows;
    for (const char* title : {"No grain", "Pressed", "Fine Grain"}) {
        auto row = Option::optionWithTitle(title, std::nullopt, {});
        row->setTitleLeading(60);
        panel->addOption(row);
        rows.push_back(row);
    }
    present(panel);
    for (const auto& row : rows) {
        SCOPED_TRACE(row->title);
        // The label's frame is set by the button's own layout pass, so that pass is run before the
        // frame is read.
        row->innerButton->layoutIfNeeded();
        const auto label = row->innerButton->titleLabel();
        const Rect shown = label->frame();
        EXPECT_GE(shown.size.width, label->intrinsicContentSize().width) << "the title is cut";
        EXPECT_GE(shown.origin.x, 60);
        // The title must also end inside the button: a label moved by 60 at full width could
        // otherwise run past the right edge.
        EXPECT_LE(shown.origin.x + shown.size.width, row->innerButton->bounds().size.width);
    }
}
