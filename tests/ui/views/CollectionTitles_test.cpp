#include "common/KeepRender.h"
#include "common/QtApplication.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/input/TouchSequencer.h"
#include "platform/view/render/ViewRenderer.h"
#include "ui/views/CollectionTitlesButtonsReusableView.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace lumigra;
using namespace lumigra::platform;

namespace {

class CollectionTitlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        lumigra::testing::ensureQtApplication();
        FrameClock::shared().useVirtualTime();
        window = Window::create(Rect(0, 0, 600, 300));
        window->setBackgroundColor(ViewColor::rgb(40, 40, 46));
        touches = std::make_unique<TouchSequencer>(window);
    }
    void click(const View& view) {
        const Point centre = view.convertPointTo({view.bounds().midX(), view.bounds().midY()}, window.get());
        touches->down(1, centre);
        touches->up(1);
    }
    // How many pixels of `rect` (window points) differ from the window's background.
    static int inkIn(const QImage& image, const Rect& rect) {
        int ink = 0;
        const QColor background(40, 40, 46);
        for (int y = int(rect.minY()); y < int(rect.maxY()); ++y)
            for (int x = int(rect.minX()); x < int(rect.maxX()); ++x)
                if (image.rect().contains(x, y) && image.pixelColor(x, y) != background) ++ink;
        return ink;
    }
    std::shared_ptr<Window> window;
    std::unique_ptr<TouchSequencer> touches;
};

}  // namespace

// A section header with its title, subtitle and two buttons, drawn and clicked as a user
// meets it: the texts stand over the buttons, each button runs its own block, and a
// button without a block is hidden and takes no click.
TEST_F(CollectionTitlesTest, AButtonsHeaderShowsItsTextsOverItsButtonsAndTheButtonsAct) {
    auto header = CollectionTitlesButtonsReusableView::create();
    window->addSubview(header);
    header->setTitle("Colour Studio");
    header->setSubtitle("Paint with light");
    header->setTextColor(Color::white());
    int left = 0, right = 0;
    header->setLeftButtonTitle("Trailer");
    header->setOnLeftClick([&] { ++left; });
    header->setRightButtonTitle(std::string("A rather long price title"));
    header->setOnRightClick([&] { ++right; });
    header->setFrame({100, 40, 400, 0});
    header->setFrame({100, 40, 400, header->preferredHeight()});
    window->layoutIfNeeded();

    // Texts first, then the buttons under them, side by side about the middle.
    const auto title = header->titleLabel->frame(), subtitle = header->subtitleLabel->frame();
    const auto leftFrame = header->leftButton->frame(), rightFrame = header->rightButton->frame();
    EXPECT_GT(title.height(), 0);
    EXPECT_LE(title.maxY(), subtitle.minY() + 1e-6);
    EXPECT_LE(subtitle.maxY(), leftFrame.minY());
    EXPECT_DOUBLE_EQ(leftFrame.minY(), rightFrame.minY());
    EXPECT_LE(leftFrame.maxX(), header->bounds().midX());
    EXPECT_GE(rightFrame.minX(), header->bounds().midX());
    EXPECT_NEAR(header->frame().maxY(), 40 + header->preferredHeight(), 1e-6);
    // The short title gets the minimum width, the long one its own plus the margins.
    EXPECT_DOUBLE_EQ(leftFrame.width(), CollectionTitlesButtonsReusableView::minimumWidth);
    EXPECT_DOUBLE_EQ(rightFrame.width(), header->rightButton->sizeThatFits({}).width + 20);
    // Centred in the window: the texts in full.
    EXPECT_DOUBLE_EQ(header->titlesAlpha(), 1);

    const QImage image = ViewRenderer::renderToImage(*window, 1);
    for (const auto& [name, rect] : {std::pair{"title", title}, {"subtitle", subtitle}, {"left", leftFrame}, {"right", rightFrame}})
        EXPECT_GT(inkIn(image, header->convertRectTo(rect, window.get())), 20) << name << " is drawn";
    lumigra::testing::keepRender(*window, "titles-header-buttons");

    click(*header->rightButton);
    EXPECT_EQ(right, 1);
    click(*header->leftButton);
    EXPECT_EQ(left, 1);

    // Without its block the left button goes; a click there reaches no block, and the
    // right button alone stands in the middle.
    header->setOnLeftClick(nullptr);
    window->layoutIfNeeded();
    EXPECT_TRUE(header->leftButton->isHidden());
    click(*header->leftButton);
    EXPECT_EQ(left, 1);
    EXPECT_NEAR(header->rightButton->frame().midX(), header->bounds().midX(), 1e-6);
    lumigra::testing::keepRender(*window, "titles-header-right-button-only");
}

// The texts fade with the header's distance from the middle of what shows it: half its
// width off the window's centre, half faded; a header given its own centring view (a
// strip beside a sidebar) is measured against that view's middle instead.
TEST_F(CollectionTitlesTest, TheTextsFadeWithTheDistanceFromTheMiddle) {
    auto header = CollectionTitlesReusableView::create();
    header->setTitle("Tutorials");
    header->setSubtitle("Learn the tools");
    window->addSubview(header);
    header->setFrame({300, 100, 200, 60});  // centre 400: half its width right of the window's 300
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(header->titlesAlpha(), 0.5);
    EXPECT_DOUBLE_EQ(header->titleLabel->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(header->subtitleLabel->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(header->alpha(), 1) << "the header itself stays opaque";

    auto strip = View::make<View>();
    strip->setFrame({200, 0, 400, 300});  // middle at 400 in the window
    window->addSubview(strip);
    strip->addSubview(header);
    header->setFrame({100, 100, 200, 60});  // centred on the strip
    header->setCentringView(strip);
    window->layoutIfNeeded();
    header->updateAlpha();
    EXPECT_DOUBLE_EQ(header->titlesAlpha(), 1);

    // A row with only a title has no subtitle label to show anything in.
    auto titleOnly = CollectionTitlesReusableView::create(CollectionTitlesReusableView::Labels::TitleOnly);
    EXPECT_TRUE(titleOnly->titleLabel);
    EXPECT_FALSE(titleOnly->subtitleLabel);
    titleOnly->setSubtitle("nowhere");
    EXPECT_FALSE(titleOnly->subtitle());
    EXPECT_EQ(titleOnly->subviews().size(), 1u);
}
