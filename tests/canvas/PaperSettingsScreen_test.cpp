// The paper settings screens of a new drawing in a window: tiles mark the chosen paper
// and change it, the completion handler gets the paper with its action, and the custom
// size screen puts back refused values. Renders are written for a person to look at.

#include "common/KeyPresses.h"
#include "common/ScreenFixture.h"

#include "canvas/layerspanel/PaperSettingsViewController.h"
#include "canvas/layerspanel/PaperSizeViewController.h"
#include "canvas/layerspanel/PaperTileView.h"
#include "documents/Document.h"
#include "platform/foundation/RunLoop.h"
#include "platform/view/navigation/NavigationController.h"
#include "platform/view/render/ViewRenderer.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <filesystem>

namespace lumigra {
namespace {

class PaperSettingsScreenTest : public testing::ScreenFixture {
protected:
    void render(const std::string& name) {
        const char* renders = std::getenv("LUMIGRA_ALERT_RENDERS");
        if (!renders) return;
        std::filesystem::create_directories(renders);
        EXPECT_TRUE(platform::ViewRenderer::writePNG(
            *window, QString::fromStdString((std::filesystem::path(renders) / name).string()), 1));
    }
};

TEST_F(PaperSettingsScreenTest, TilesChooseThePaperAndTheHandlerGetsIt) {
    Document::setLastPaperSettings(PaperSettings::settingsWith(PaperSettings::kNativeSize, "#ffffff", "finegrain.paper.png"));
    auto root = platform::ViewController::make<platform::ViewController>();
    auto navigation = platform::NavigationController::create(root);
    openWindow(platform::Rect(0, 0, 1000, 720), navigation);
    std::vector<std::pair<PaperSettings, PaperSettingsAction>> results;
    auto screen = showPaperSettingsForNewDrawing(root, [&](const PaperSettings& paper, PaperSettingsAction action) {
        results.emplace_back(paper, action);
    });
    advance(1);
    window->layoutIfNeeded();
    ASSERT_EQ(navigation->topViewController(), screen);
    // Sizes 4, grains 14, colours 4; the first match of each list is marked.
    ASSERT_EQ(screen->tiles().size(), 22u);
    EXPECT_TRUE(screen->tiles()[0]->marked);   // Native resolution
    EXPECT_TRUE(screen->tiles()[5]->marked);   // Fine Grain
    EXPECT_TRUE(screen->tiles()[18]->marked);  // White, not Last Color
    EXPECT_FALSE(screen->tiles()[20]->marked);
    screen->choose(PaperChoices::List::grains, 10);  // "Lines"
    EXPECT_EQ(screen->choices().selected().coreGrain(), "paper.pattern.line.png");
    for (int i = 0; i < 20; ++i) platform::RunLoop::main().runOnce();
    window->layoutIfNeeded();
    render("paper-settings.png");

    screen->choose(PaperChoices::List::colors, 1);  // Import Photo: at once
    screen->validate();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].second, PaperSettingsAction::importPhoto);
    EXPECT_EQ(results[1].second, PaperSettingsAction::confirm);
    EXPECT_EQ(results[1].first, PaperSettings::settingsWith(PaperSettings::kNativeSize, "#ffffff", "paper.pattern.line.png"));

    screen->cancel();
    advance(1);
    EXPECT_EQ(navigation->topViewController(), root);
}

// Return creates and Escape cancels, as on the screen's two buttons, while it stands on
// its navigation stack.
TEST_F(PaperSettingsScreenTest, ReturnCreatesAndEscapeCancels) {
    auto root = platform::ViewController::make<platform::ViewController>();
    auto navigation = platform::NavigationController::create(root);
    openWindow(platform::Rect(0, 0, 1000, 720), navigation);
    std::vector<PaperSettingsAction> actions;
    auto screen = showPaperSettingsForNewDrawing(root, [&](const PaperSettings&, PaperSettingsAction action) {
        actions.push_back(action);
    });
    advance(1);
    window->layoutIfNeeded();
    ASSERT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(window->sendKeyPress(testing::key(0x28, "\r")));
    EXPECT_EQ(actions, std::vector<PaperSettingsAction>{PaperSettingsAction::confirm});
    EXPECT_TRUE(window->sendKeyPress(testing::key(0x29, platform::KeyInputEscape)));
    advance(1);
    EXPECT_EQ(navigation->topViewController(), root);
}

// Every title of the chooser shows whole, marked (bold) or not, in the wide lists and in
// the narrow one, down to a phone-sized window.
TEST_F(PaperSettingsScreenTest, EveryTitleFitsItsTile) {
    for (platform::Size size : {platform::Size{1024, 768}, platform::Size{700, 900}, platform::Size{500, 900},
                                platform::Size{320, 640}}) {
        SCOPED_TRACE(std::to_string(int(size.width)) + " x " + std::to_string(int(size.height)));
        auto root = platform::ViewController::make<platform::ViewController>();
        openWindow(platform::Rect(0, 0, size.width, size.height), platform::NavigationController::create(root));
        auto screen = showPaperSettingsForNewDrawing(root, [](const PaperSettings&, PaperSettingsAction) {});
        advance(1);
        window->layoutIfNeeded();
        ASSERT_FALSE(screen->tiles().empty());
        for (const auto& tile : screen->tiles()) {
            const bool marked = tile->marked;
            for (bool state : {false, true}) {
                tile->marked = state;
                const double width = QFontMetricsF(tile->titleFont()).horizontalAdvance(QString::fromStdString(tile->title));
                EXPECT_LE(width, tile->bounds().width()) << '"' << tile->title << (state ? "\" marked" : "\"");
            }
            tile->marked = marked;
        }
    }
}

TEST_F(PaperSettingsScreenTest, TheCustomSizeScreenPutsBackRefusedValues) {
    std::optional<std::array<double, 3>> answer;
    auto sizeScreen = PaperSizeViewController::paperSizeViewController(
        2400, 1800, 240, [&](double w, double h, double d) { answer = std::array<double, 3>{w, h, d}; });
    openWindow(platform::Rect(0, 0, 400, 340), sizeScreen);
    using Field = PaperSizeEditor::Field;
    // Each refusal's alert comes up and is closed by its OK before the next edit, as a
    // person's would: a second alert over the first would be refused.
    const auto closeTheAlert = [&] {
        advance(1);
        ASSERT_TRUE(sizeScreen->presentedViewController());
        sizeScreen->dismissViewControllerAnimated(false);
        advance(1);
        EXPECT_FALSE(sizeScreen->presentedViewController());
    };
    EXPECT_EQ(sizeScreen->field(Field::unitWidth)->text(), "10.00");
    sizeScreen->field(Field::pixelWidth)->setText("8001");
    sizeScreen->commit(Field::pixelWidth);
    ASSERT_TRUE(sizeScreen->lastRefusal);
    EXPECT_EQ(sizeScreen->lastRefusal->title, "Maximum size");
    EXPECT_EQ(sizeScreen->field(Field::pixelWidth)->text(), "2400");
    closeTheAlert();
    sizeScreen->field(Field::resolution)->setText("0");
    sizeScreen->commit(Field::resolution);
    EXPECT_EQ(sizeScreen->field(Field::resolution)->text(), "240");
    closeTheAlert();
    sizeScreen->field(Field::resolution)->setText("300");
    sizeScreen->commit(Field::resolution);
    EXPECT_FALSE(sizeScreen->lastRefusal);
    EXPECT_EQ(sizeScreen->field(Field::pixelWidth)->text(), "3000");
    sizeScreen->toggleUnit();
    EXPECT_EQ(sizeScreen->field(Field::unitWidth)->text(), "25.40");
    render("paper-size.png");
    sizeScreen->validate();
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)[0], 3000);
    EXPECT_EQ((*answer)[2], 300);
}

}  // namespace
}  // namespace lumigra
