// The colour panels as a canvas screen shows them through its presenter registry: every
// screen gets them as its view loads, a pick in a colour bar reaches the engine's tool,
// the dock's colour button opens the zen panel in zen mode, the loupe comes and goes
// with a long press, the panels let go of a screen that is gone, and on a narrow window the
// mixer and the compact tool bar share the bottom edge.

#include "canvas/support/CanvasScreenFixture.h"
#include "canvas/layerspanel/LayersViewController.h"
#include "canvas/layerspanel/PaperPanels.h"
#include "colour/editor/ColorViewController.h"
#include "colour/views/ColorButton.h"
#include "app/preferences/Preferences.h"
#include "canvas/screen/CanvasChrome.h"
#include "colour/bar/ColorBarViewController.h"
#include "colour/canvas/CanvasColourPanels.h"
#include "colour/canvas/ColourPanelPresenters.h"
#include "colour/host/CanvasColourHost.h"
#include "colour/host/ColourNotifications.h"
#include "colour/mixer/ColorMixerViewController.h"
#include "colour/model/ColorConversions.h"
#include "colour/zen/ZenColorViewController.h"
#include "app/config/Config.h"
#include "documents/formats/LMTDocument.h"
#include "tools/toolbar/ToolBarViewController.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/presets/PresetSettings.h"
#include "engine/tools/CanvasTools.h"
#include "platform/view/animation/FrameClock.h"

#include <gtest/gtest.h>

using namespace lumigra;
using namespace lumigra::testing;
using platform::Color;
namespace K = CanvasPanelKinds;

namespace {

struct ColourPanelsOnCanvas : CanvasScreenTest {
    void SetUp() override {
        CanvasScreenTest::SetUp();
        // The app installs the tool panels first, and they take the screen hook's one
        // replaceOnce: the panels installed after them must still reach every screen.
        CanvasViewController::viewDidLoadHook().replaceOnce([](const auto& previous, CanvasViewController& s) {
            previous(s);
        });
        CanvasColourPanels::install();
        showNewDrawing("Panels.lmz");
        // A window wide enough for zen mode and the panels.
        window->setFrame(platform::Rect(0, 0, 800, 600));
        window->layoutIfNeeded();
        frames(2);
        screen->canvasView()->setDefaultWindowSizeAnimated(false);
        frames(1);
        panels = CanvasColourPanels::of(*screen);
        ASSERT_TRUE(panels);
        host = panels->host();
    }
    void TearDown() override {
        panels.reset();
        host.reset();
        CanvasScreenTest::TearDown();
    }
    std::array<float, 3> stylusColour() {
        std::array<float, 3> rgb{-1, -1, -1};
        canvasSynchronized(canvas(), [&] { presetGetColor(canvasGetStylusTool(canvas()), &rgb[0], &rgb[1], &rgb[2]); });
        return rgb;
    }
    bool isOnScreen(const std::shared_ptr<platform::View>& view) {
        for (auto v = view; v; v = v->superview())
            if (v == screen->view()) return !view->isHidden() && view->alpha() > 0.01;
        return false;
    }
    std::shared_ptr<CanvasColourPanels> panels;
    std::shared_ptr<CanvasColourHost> host;
};

}  // namespace

TEST_F(ColourPanelsOnCanvas, EveryScreenGetsTheMixerAtTheBottomAndTheColourButtonForZenMode) {
    auto mixer = host->colorMixer();
    ASSERT_TRUE(screen->presenters().isPresenting(ColourPanelKinds::colorMixer));
    EXPECT_TRUE(isOnScreen(mixer->view()));
    frames(2);
    const auto frame = mixer->view()->convertRectTo(mixer->view()->bounds(), screen->view().get());
    const auto bounds = screen->view()->bounds();
    EXPECT_NEAR(frame.origin.x + frame.size.width, bounds.size.width - 12, 1);
    EXPECT_NEAR(frame.origin.y + frame.size.height, bounds.size.height - 12, 1);
    // The mixer stays through the registry's dismissals (a new window size closes panels).
    screen->presenters().dismissAllPresenters(false);
    EXPECT_TRUE(screen->presenters().isPresenting(ColourPanelKinds::colorMixer));
    // The colour button is in the dock but only shows in zen mode, where the mixer hides.
    ASSERT_TRUE(panels->colorButton());
    EXPECT_EQ(panels->colorButton()->superview(), screen->chrome().dockStackView);
    EXPECT_TRUE(panels->colorButton()->isHidden());
    screen->chrome().setZenModeEnabled(true);
    EXPECT_FALSE(panels->colorButton()->isHidden());
    EXPECT_TRUE(mixer->view()->isHidden());
    EXPECT_TRUE(host->isZenModeEnabled());
    screen->chrome().setZenModeEnabled(false);
    EXPECT_TRUE(panels->colorButton()->isHidden());
    EXPECT_FALSE(mixer->view()->isHidden());
    // Attaching twice gives the same panels.
    EXPECT_EQ(CanvasColourPanels::attach(screen), panels);
}

TEST_F(ColourPanelsOnCanvas, APickInTheColourBarPaintsWithItAndClosesTheBar) {
    document->addColor(Color::rgb(0.9, 0.1, 0.1));
    document->addColor(Color::rgb(0.1, 0.8, 0.2));
    auto mixer = host->colorMixer();
    // Tapping the active colour opens its bar, over the canvas at the mixer.
    mixer->chooseButton(mixer->color1Button());
    ASSERT_TRUE(screen->presenters().isPresenting(K::colorBar, "color1"));
    auto bar = std::dynamic_pointer_cast<ColorBarViewController>(
        screen->presenters().presenter(K::colorBar, "color1")->childViewController());
    ASSERT_TRUE(bar);
    frames(20);
    EXPECT_TRUE(isOnScreen(bar->view()));
    const auto barFrame = bar->view()->convertRectTo(bar->view()->bounds(), screen->view().get());
    const auto mixerFrame = mixer->view()->convertRectTo(mixer->view()->bounds(), screen->view().get());
    EXPECT_LE(barFrame.origin.y + barFrame.size.height, mixerFrame.origin.y + 1);

    const auto list = bar->dataSource();
    std::size_t green = list.size();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (auto color = itemColor(list[i]); color && colorHexString(*color) == colorHexString(Color::rgb(0.1, 0.8, 0.2)))
            green = i;
    ASSERT_LT(green, list.size());
    const auto helpFrame = screen->chrome().helpButton->frame();
    bar->tapItemAtIndex(green);
    EXPECT_FALSE(screen->presenters().isPresenting(K::colorBar, "color1"));
    // The bar leaves the rest of the screen as it was.
    frames(30);
    EXPECT_EQ(screen->chrome().helpButton->frame(), helpFrame);
    EXPECT_EQ(mixer->view()->convertRectTo(mixer->view()->bounds(), screen->view().get()), mixerFrame);
    EXPECT_EQ(colorHexString(document->color1()), colorHexString(Color::rgb(0.1, 0.8, 0.2)));
    const auto rgb = stylusColour();
    EXPECT_NEAR(rgb[1], document->color1().green(), 1e-3);
    EXPECT_NEAR(rgb[0], document->color1().red(), 1e-3);

    // A pinned bar stays through a pick and through the mixer's dismissals.
    mixer->chooseButton(mixer->color1Button());
    bar = std::dynamic_pointer_cast<ColorBarViewController>(
        screen->presenters().presenter(K::colorBar, "color1")->childViewController());
    bar->pin();
    bar->tapItemAtIndex(green);
    host->dismissColorBars(true);
    EXPECT_TRUE(screen->presenters().isPresenting(K::colorBar, "color1"));
    bar->pin();
    EXPECT_FALSE(screen->presenters().isPresenting(K::colorBar, "color1"));
}

TEST_F(ColourPanelsOnCanvas, TheDocksColourButtonOpensTheZenPanelWhoseChoiceReachesTheEngine) {
    screen->chrome().setZenModeEnabled(true);
    panels->toggleZenColor();
    ASSERT_TRUE(screen->presenters().isPresenting(K::zenColor));
    auto zen = std::dynamic_pointer_cast<ZenColorViewController>(
        screen->presenters().presenter(K::zenColor)->childViewController());
    ASSERT_TRUE(zen);
    frames(20);
    EXPECT_TRUE(isOnScreen(zen->view()));
    zen->setColor(Color::rgb(0.2, 0.3, 0.9));
    zen->colorDidChange();
    EXPECT_EQ(colorHexString(document->color1()), colorHexString(Color::rgb(0.2, 0.3, 0.9)));
    EXPECT_NEAR(stylusColour()[2], document->color1().blue(), 1e-3);
    // The colour button shows the chosen colour.
    ASSERT_TRUE(panels->colorButton()->drawable());
    ASSERT_TRUE(std::holds_alternative<Color>(*panels->colorButton()->drawable()));
    EXPECT_EQ(colorHexString(std::get<Color>(*panels->colorButton()->drawable())), "#334de6");
    // A second tap closes it; leaving zen mode closes it too.
    panels->toggleZenColor();
    EXPECT_FALSE(screen->presenters().isPresenting(K::zenColor));
    panels->toggleZenColor();
    screen->chrome().setZenModeEnabled(false);
    EXPECT_FALSE(screen->presenters().isPresenting(K::zenColor));
}

TEST_F(ColourPanelsOnCanvas, TheLoupeIsAPanelOnlyWhileThePressLasts) {
    auto touch = std::make_shared<platform::Touch>();
    touch->window = window;
    touch->view = screen->canvasView();
    touch->windowLocation = touch->previousWindowLocation = {300, 300};
    platform::Event event;
    event.allTouches = {touch};
    auto& view = *screen->canvasView();
    touch->phase = platform::TouchPhase::Began;
    touch->timestamp = platform::FrameClock::shared().now();
    view.touchesBegan({touch}, event);
    // The loupe fades in as the long press becomes a pick, and out when it ends.
    auto opacity = [](const std::shared_ptr<platform::ViewController>& c) {
        return c->view()->layer()->presentation<double>("opacity");
    };
    for (int i = 0; i < 90 && !host->eyedropper()->isShowingLoupe(); ++i) frames(1);
    ASSERT_TRUE(host->eyedropper()->isShowingLoupe());
    EXPECT_TRUE(screen->presenters().isPresenting(K::colorEyedropper));
    auto loupe = screen->presenters().presenter(K::colorEyedropper)->childViewController();
    frames(2);
    EXPECT_GT(opacity(loupe), 0.0);
    EXPECT_LT(opacity(loupe), 1.0);
    frames(40);
    EXPECT_DOUBLE_EQ(opacity(loupe), 1.0);
    EXPECT_TRUE(isOnScreen(loupe->view()));
    EXPECT_FALSE(loupe->view()->isUserInteractionEnabled());
    touch->phase = platform::TouchPhase::Ended;
    touch->timestamp = platform::FrameClock::shared().now();
    view.touchesEnded({touch}, event);
    frames(4);
    EXPECT_FALSE(host->eyedropper()->isShowingLoupe());
    EXPECT_GT(opacity(loupe), 0.0);
    EXPECT_LT(opacity(loupe), 1.0);
    frames(40);
    EXPECT_FALSE(screen->presenters().isPresenting(K::colorEyedropper));
}

TEST_F(ColourPanelsOnCanvas, APanelsScreenThatGoesTakesTheHostAndTheMixerWithIt) {
    std::weak_ptr<CanvasColourHost> weakHost = host;
    std::weak_ptr<ColorMixerViewController> weakMixer = host->colorMixer();
    std::weak_ptr<CanvasColourPanels> weakPanels = panels;
    host.reset();
    panels.reset();
    screen->stopRendering();
    window->setRootViewController(nullptr);
    platform::FrameClock::shared().advanceFrames(60);
    document->setEngineHost(nullptr);
    window.reset();
    screen.reset();
    EXPECT_TRUE(weakPanels.expired());
    EXPECT_TRUE(weakHost.expired());
    EXPECT_TRUE(weakMixer.expired());
}

// Known fault, left open: closing a colour bar because a stroke starts leaves the rest of
// the screen's layout squeezed (the dock's buttons shrink); a pick in the bar does not.
TEST_F(ColourPanelsOnCanvas, AStrokeThatClosesTheBarLeavesTheScreensLayoutAsItWas) {
    auto mixer = host->colorMixer();
    frames(2);
    const auto helpFrame = screen->chrome().helpButton->frame();
    mixer->chooseButton(mixer->color1Button());
    frames(30);
    ASSERT_TRUE(screen->presenters().isPresenting(K::colorBar, "color1"));
    stroke({{300, 300}, {340, 300}});
    frames(30);
    EXPECT_FALSE(screen->presenters().isPresenting(K::colorBar, "color1"));
    EXPECT_EQ(screen->chrome().helpButton->frame(), helpFrame);
}

// The layers panel runs down the trailing edge and the mixer stands in the bottom
// trailing corner: the panel ends above the mixer, so a tap on the bottom row's options
// button reaches the button and a tap on the mixer reaches the mixer; with the mixer
// hidden in zen mode the panel runs down to the bottom again.
TEST_F(ColourPanelsOnCanvas, TheLayersPanelEndsAboveTheMixerAndEachTakesItsOwnTaps) {
    auto mixer = host->colorMixer();
    // Layers enough for the list to scroll, so a row can be brought to the panel's bottom.
    for (std::size_t i = 2; i <= 4; ++i) document->insertLayerAtIndex(i);
    screen->chrome().layersButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(30);
    auto presenter = screen->presenters().presenter(CanvasPanelKinds::layers);
    ASSERT_TRUE(presenter);
    auto layers = std::dynamic_pointer_cast<LayersViewController>(presenter->childViewController());
    ASSERT_TRUE(layers);
    auto panelFrame = [&] {
        auto panel = layers->scrollView()->superview();
        return panel->convertRectTo(panel->bounds(), window.get());
    };
    const auto mixerFrame = mixer->view()->convertRectTo(mixer->view()->bounds(), window.get());
    ASSERT_GT(mixerFrame.maxX(), panelFrame().minX());  // the two share the trailing side
    EXPECT_LE(panelFrame().maxY(), mixerFrame.minY());

    // The paper's row, scrolled to the bottom: its options button takes the tap.
    auto& scroll = *layers->scrollView();
    scroll.setContentOffset(scroll.maximumOffset(), false);
    frames(2);
    window->layoutIfNeeded();
    auto paperRow = layers->rowViews().front();
    ASSERT_TRUE(paperRow->settingsButton && !paperRow->settingsButton->isHidden());
    const auto button = paperRow->settingsButton->convertRectTo(paperRow->settingsButton->bounds(), window.get());
    ASSERT_GT(button.maxY(), panelFrame().maxY() - 60);  // it is the panel's bottom row
    auto isWithin = [](std::shared_ptr<platform::View> hit, const std::shared_ptr<platform::View>& ancestor) {
        for (; hit; hit = hit->superview())
            if (hit == ancestor) return true;
        return false;
    };
    EXPECT_TRUE(isWithin(window->hitTest(button.center()), paperRow->settingsButton));
    EXPECT_TRUE(isWithin(window->hitTest({mixerFrame.maxX() - 20, mixerFrame.midY()}), mixer->view()));

    screen->chrome().setZenModeEnabled(true);
    frames(30);
    window->layoutIfNeeded();
    const auto container = layers->view()->convertRectTo(layers->view()->bounds(), window.get());
    EXPECT_NEAR(panelFrame().maxY(), container.maxY() - 12, 1);
    screen->chrome().setZenModeEnabled(false);
    frames(30);
    window->layoutIfNeeded();
    EXPECT_LE(panelFrame().maxY(), mixerFrame.minY());
}

// The paper panel's colour row opens the colour editor for the paper: a colour picked
// shows on the canvas at once, cancelling puts the paper back pixel for pixel, and the
// new drawing's "Choose color" opens the same editor on its canvas.
TEST_F(ColourPanelsOnCanvas, ThePaperColourRowEditsThePaperLiveAndCancelPutsItBack) {
    std::vector<std::shared_ptr<platform::ViewController>> presented;
    auto paper = PaperPanels::paperPanel(document, document->layers()[0],
                                         [&](const std::shared_ptr<platform::ViewController>& c) { presented.push_back(c); });
    ASSERT_EQ(paper->options().front()->title, "Color");
    const auto before = layerPixels(0);
    const std::string colour = document->paperColor();
    paper->options().front()->select();
    frames(30);
    // The panel was never shown here: its closing is what the handler waits for.
    if (presented.empty() && paper->dismissalHandler) paper->dismissalHandler(*paper);
    ASSERT_EQ(presented.size(), 1u);
    auto editor = std::dynamic_pointer_cast<ColorViewController>(presented.back());
    ASSERT_TRUE(editor) << "the paper colour is chosen in the colour editor";
    EXPECT_FALSE(editor->updatesPaperSettings());  // the open drawing's paper only
    editor->setColor(Color::rgb(0.1, 0.3, 0.8));
    frames(2);
    EXPECT_NE(layerPixels(0), before);
    editor->cancel();
    frames(2);
    EXPECT_EQ(layerPixels(0), before);
    EXPECT_EQ(document->paperColor(), colour);
    // Once the editor has gone, the paper's panel is back for the next choice.
    ASSERT_TRUE(editor->dismissalHandler);
    editor->dismissalHandler(*editor);
    ASSERT_EQ(presented.size(), 2u);
    auto again = std::dynamic_pointer_cast<OptionPanelViewController>(presented.back());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->options().front()->title, "Color");

    // The new drawing's paper screen asked for its colour: the editor on this canvas.
    screen->menus().performPaperSettingsAction(PaperSettingsAction::chooseColor);
    frames(30);
    auto chooser = std::dynamic_pointer_cast<ColorViewController>(screen->presentedViewController());
    ASSERT_TRUE(chooser);
    chooser->setColor(Color::rgb(0, 0.5, 0));
    chooser->dismissWithAction(ColorActionModify);
    frames(2);
    EXPECT_EQ(document->paperColor(), "#008000");
}

// In zen mode the colour button stands on the left unless "zen-buttons-on-right" keeps it
// in the dock; the preference moves it while zen mode is on.
TEST_F(ColourPanelsOnCanvas, ZenButtonsOnRightChoosesTheColourButtonsSide) {
    auto side = Preference::preferenceWithIdentifier("zen-buttons-on-right");
    ASSERT_TRUE(side);
    auto& chrome = screen->chrome();
    auto colorButtonIn = [&](const std::shared_ptr<platform::StackView>& stack) {
        for (const auto& view : stack->arrangedSubviews())
            if (std::dynamic_pointer_cast<ColorButton>(view) && !view->isHidden()) return true;
        return false;
    };
    side->setValue(platform::Value(false));
    chrome.setZenModeEnabled(true);
    frames(30);
    EXPECT_TRUE(colorButtonIn(chrome.leftStackView));
    EXPECT_FALSE(colorButtonIn(chrome.dockStackView));
    side->setValue(platform::Value(true));
    frames(30);
    EXPECT_TRUE(colorButtonIn(chrome.dockStackView));
    EXPECT_FALSE(colorButtonIn(chrome.leftStackView));
    side->setValue(platform::Value(false));
    chrome.setZenModeEnabled(false);
    frames(30);
    side->setValue(platform::Value(true));
    EXPECT_FALSE(colorButtonIn(chrome.leftStackView));
}

// A narrow window: the mixer holds one colour, and the compact tool bar along the bottom
// edge ends before it rather than under it, however narrow; back on a wide window the
// mixer shows both colours again beside the tool bar.
TEST_F(ColourPanelsOnCanvas, OnANarrowWindowTheCompactToolBarEndsBeforeTheMixer) {
    auto bar = ToolBarViewController::install(*screen);
    auto mixer = host->colorMixer();
    auto frameOf = [&](const std::shared_ptr<platform::View>& view) { return view->convertRectTo(view->bounds(), window.get()); };
    auto resize = [&](double width, double height) {
        window->setFrame(platform::Rect(0, 0, width, height));
        window->layoutIfNeeded();
        frames(30);
        window->layoutIfNeeded();
    };
    for (double width : {599.0, 500.0, 420.0, 330.0}) {
        resize(width, 800);
        ASSERT_TRUE(bar->isCompact()) << width;
        EXPECT_EQ(mixer->state(), ColorMixerViewController::oneColor) << width;
        const auto barFrame = frameOf(bar->compactBar()), mixerFrame = frameOf(mixer->view());
        EXPECT_LE(barFrame.maxX(), mixerFrame.minX()) << width;
        EXPECT_GE(barFrame.minX(), 0) << width;
        EXPECT_NEAR(mixerFrame.maxX(), width - 12, 1) << width;
    }
    resize(800, 600);
    EXPECT_FALSE(bar->isCompact());
    EXPECT_EQ(mixer->state(), ColorMixerViewController::twoColors);
}

namespace {
struct WindowWithTraits : Config::Window {
    platform::TraitCollection traits;
    std::optional<platform::TraitCollection> traitCollection() const override { return traits; }
    platform::Size size() const override { return {390, 844}; }
};
struct SceneWithOneWindow : Config::Scene {
    std::shared_ptr<Config::Window> window;
    std::shared_ptr<Config::Window> keyWindow() const override { return window; }
};
}  // namespace

// A drawing read while the mixer shows both colours (switched on, a wide window) keeps
// a white second colour as saved; with the mixer off or on a narrow window the white
// one is fixed up so there is something to draw with.
TEST_F(ColourPanelsOnCanvas, TheWhiteColourFixUpIsSkippedOnlyWhileTheMixerShowsBothColours) {
    const auto& keeps = LMTDocument::keepsColorsAsSaved();
    ASSERT_TRUE(keeps);
    auto mixer = Preference::preferenceWithIdentifier("color-mixer");
    ASSERT_TRUE(mixer);
    const auto saved = mixer->value();
    auto scene = std::make_shared<SceneWithOneWindow>();
    auto traits = std::make_shared<WindowWithTraits>();
    scene->window = traits;
    struct Case {
        const char* name;
        bool mixerOn;
        platform::SizeClass width;
        bool kept;
    };
    for (const Case& c : {Case{"mixer on, wide", true, platform::SizeClass::Regular, true},
                          Case{"mixer off, wide", false, platform::SizeClass::Regular, false},
                          Case{"mixer on, narrow", true, platform::SizeClass::Compact, false},
                          Case{"mixer off, narrow", false, platform::SizeClass::Compact, false}}) {
        Config::resetForTesting();
        traits->traits.horizontalSizeClass = c.width;
        Config::setCurrentScene(scene);
        mixer->setValue(platform::Value(c.mixerOn));
        EXPECT_EQ(keeps(), c.kept) << c.name;
    }
    mixer->setValue(saved);
    Config::resetForTesting();
}
