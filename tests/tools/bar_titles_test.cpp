// The bars at the bottom of the canvas (the sticker bar with and without "Make pattern",
// the text bar) show every button's title whole, in the font it is drawn in, with the
// symbol beside it rather than over it.

#include "canvas/stickers/StickerBarPatternAction.h"
#include "canvas/stickers/StickerBarViewController.h"
#include "platform/view/controls/Button.h"
#include "tests/common/ScreenFixture.h"
#include "tools/fill/TextBarViewController.h"

#include <gtest/gtest.h>

namespace lumigra::testing {
namespace {

class BarTitles : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        openWindow(platform::Rect(0, 0, 1024, 768));
    }
    void TearDown() override {
        stickerBarMakePatternHandler() = nullptr;
        ScreenFixture::TearDown();
    }
    // Lays the bar out at its preferred size and checks each button's title.
    void expectWholeTitles(platform::ViewController& bar, const std::string& name) {
        auto view = bar.view();
        screen->view()->addSubview(view);
        view->setFrame({{0, 700}, bar.preferredContentSize});
        window->layoutIfNeeded();
        std::vector<std::shared_ptr<platform::Button>> buttons;
        std::function<void(const std::shared_ptr<platform::View>&)> collect = [&](const std::shared_ptr<platform::View>& v) {
            if (auto button = std::dynamic_pointer_cast<platform::Button>(v)) buttons.push_back(button);
            for (const auto& sub : v->subviews()) collect(sub);
        };
        collect(view);
        ASSERT_FALSE(buttons.empty()) << name;
        for (const auto& button : buttons) {
            const auto title = button->titleLabel();
            SCOPED_TRACE(name + ": " + title->text().value_or(""));
            const platform::Rect frame = title->frame();
            EXPECT_GE(frame.size.width + 0.5, title->intrinsicContentSize().width) << "the title is cut";
            EXPECT_LE(frame.maxX(), button->bounds().maxX() + 0.5);
            if (!button->imageView()->image().isNull())
                EXPECT_LE(button->imageView()->frame().maxX() + 2, frame.minX()) << "the symbol touches the title";
        }
        view->removeFromSuperview();
    }
};

TEST_F(BarTitles, EveryBottomBarShowsItsTitlesWhole) {
    expectWholeTitles(*StickerBarViewController::stickerBarViewController(), "sticker bar");
    stickerBarMakePatternHandler() = [](CanvasViewController&) {};
    expectWholeTitles(*StickerBarViewController::stickerAndPatternBarViewController(), "sticker bar with Make pattern");
    expectWholeTitles(*TextBarViewController::textBarViewController(), "text bar");
}

}  // namespace
}  // namespace lumigra::testing
