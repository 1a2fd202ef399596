// The colour panels on a real canvas screen: the long-press eyedropper picks the
// composed colour under the point, the mixer's colour (a mix too) reaches the engine,
// per-tool colours keep working, opening a drawing changes nothing, and the paper editor
// puts the paper back and lets its copy go.

#include "app/preferences/Preferences.h"
#include "canvas/support/CanvasScreenFixture.h"
#include "colour/editor/ColorViewController.h"
#include "colour/host/CanvasColourHost.h"
#include "colour/mixer/ColorMixerViewController.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/interaction/InteractionStates.h"
#include "engine/layers/EngineLayer.h"
#include "engine/presets/PresetSettings.h"
#include "engine/tools/CanvasTools.h"
#include "platform/foundation/RunLoop.h"
#include "platform/view/animation/FrameClock.h"

#include <gtest/gtest.h>

using namespace lumigra;
using namespace lumigra::testing;
using platform::Color;

namespace {

struct ColourOnCanvas : CanvasScreenTest {
    void showWithHost() {
        showNewDrawing("Colours.lmz");
        host = CanvasColourHost::install(screen);
    }
    std::array<float, 3> stylusColour() {
        std::array<float, 3> rgb{-1, -1, -1};
        canvasSynchronized(canvas(), [&] { presetGetColor(canvasGetStylusTool(canvas()), &rgb[0], &rgb[1], &rgb[2]); });
        return rgb;
    }
    // A finger held still at the point for a second, then lifted (or cancelled).
    void longPress(platform::Point at, bool cancel = false, bool abandon = false) {
        auto touch = std::make_shared<platform::Touch>();
        touch->window = window;
        touch->view = screen->canvasView();
        touch->windowLocation = at;
        touch->previousWindowLocation = at;
        platform::Event event;
        event.allTouches = {touch};
        auto& view = *screen->canvasView();
        touch->phase = platform::TouchPhase::Began;
        touch->timestamp = platform::FrameClock::shared().now();
        view.touchesBegan({touch}, event);
        for (int i = 0; i < 60; ++i) frames(1);
        loupeShownDuringPress = host->eyedropper()->isShowingLoupe();
        if (abandon) {
            // The engine leaves the pick without a final report.
            canvasSynchronized(canvas(), [&] { canvasSetState(canvas(), stateIdleCreate(false)); });
            frames(2);
            loupeShownAfterAbandon = host->eyedropper()->isShowingLoupe();
        }
        touch->timestamp = platform::FrameClock::shared().now();
        if (cancel) {
            touch->phase = platform::TouchPhase::Cancelled;
            view.touchesCancelled({touch}, event);
        } else {
            touch->phase = platform::TouchPhase::Ended;
            view.touchesEnded({touch}, event);
        }
        frames(4);
    }
    std::shared_ptr<CanvasColourHost> host;
    bool loupeShownDuringPress = false, loupeShownAfterAbandon = false;
};

}  // namespace

TEST_F(ColourOnCanvas, OpeningADrawingMarksNothingChangedAndTheMixerMirrorsIt) {
    showWithHost();
    for (int i = 0; i < 10; ++i) frames(1);
    EXPECT_FALSE(document->hasUnsavedChanges());
    EXPECT_EQ(colorHexString(host->colorMixer()->color1()), colorHexString(document->color1()));
    EXPECT_EQ(host->colorMixer()->colorKey(), "color1");
}

TEST_F(ColourOnCanvas, TheEyedropperPicksTheComposedColourUnderThePoint) {
    showWithHost();
    document->setColor1(Color::rgb(0.1, 0.2, 0.9));
    host->updateColor();
    for (int y : {52, 56, 60, 64, 68}) stroke({{20, double(y)}, {60, double(y)}, {100, double(y)}, {140, double(y)}});
    const auto composed = host->composedColorAt({80, 60});
    ASSERT_TRUE(composed);
    EXPECT_GT(composed->blue(), composed->red() + 0.3);  // the stroke, not the paper (#ffeedd)
    const auto paper = host->composedColorAt({80, 10});
    ASSERT_TRUE(paper);
    EXPECT_EQ(colorHexString(*paper), "#ffeedd");

    // The pick is offset from the finger (above it by default); releasing stores it in colour 1.
    document->setColor1(Color::rgb(1, 0, 0));
    float offsetX = 0, offsetY = 0;
    canvasSynchronized(canvas(), [&] {
        offsetX = canvasGetFloatParameter(canvas(), "LongPressOffsetX");
        offsetY = canvasGetFloatParameter(canvas(), "LongPressOffsetY");
    });
    longPress({80 - offsetX, 60 - offsetY});
    EXPECT_TRUE(loupeShownDuringPress);
    EXPECT_FALSE(host->eyedropper()->isShowingLoupe());
    EXPECT_EQ(colorHexString(document->color1()), colorHexString(*composed));
    auto rgb = stylusColour();
    EXPECT_NEAR(rgb[2], composed->blue(), 1e-3);

    // A pick the engine leaves without its final report hides the loupe and keeps the colour.
    longPress({80 - offsetX, 10 - offsetY}, false, true);
    EXPECT_TRUE(loupeShownDuringPress);
    EXPECT_FALSE(loupeShownAfterAbandon);
    EXPECT_EQ(colorHexString(document->color1()), colorHexString(*composed));
    // A cancelled touch ends the pick as a release does (the engine takes it as ended).
    longPress({80 - offsetX, 10 - offsetY}, true);
    EXPECT_FALSE(host->eyedropper()->isShowingLoupe());
    EXPECT_EQ(colorHexString(document->color1()), "#ffeedd");
}

TEST_F(ColourOnCanvas, TheEngineGetsTheMixersColourAMixToo) {
    showWithHost();
    auto mixer = host->colorMixer();
    mixer->setColor0(Color::rgb(1, 0, 0));
    mixer->setColor1(Color::rgb(0, 0, 1));
    mixer->setValue(0.5);
    host->updateColor();
    auto rgb = stylusColour();
    EXPECT_NEAR(rgb[0], 0.5, 1e-6);
    EXPECT_NEAR(rgb[2], 0.5, 1e-6);
    mixer->setValue(0);
    host->updateColor();
    rgb = stylusColour();
    EXPECT_NEAR(rgb[0], 1, 1e-6);
    EXPECT_NEAR(rgb[2], 0, 1e-6);
}

TEST_F(ColourOnCanvas, PerToolColoursComeBackThroughTheMixer) {
    showWithHost();
    Preference::preferenceWithIdentifier("color-per-tool")->setValue(platform::Value(true));
    auto chooseTool = [&](const char* name) {
        screen->tools().selectToolCase(name);
        screen->tools().loadToolInBackground(false);
        for (int i = 0; i < 20; ++i) platform::RunLoop::main().runOnce();
    };
    chooseTool("pen");
    document->setColor1(Color::rgb(1, 0, 0));
    host->updateColor();
    chooseTool("brush");
    document->setColor1(Color::rgb(0, 0, 1));
    host->updateColor();
    chooseTool("pen");
    EXPECT_EQ(colorHexString(host->colorMixer()->color1()), "#ff0000");
    EXPECT_NEAR(stylusColour()[0], 1, 1e-6);
    Preference::preferenceWithIdentifier("color-per-tool")->setValue(platform::Value(false));
}

TEST_F(ColourOnCanvas, ThePaperEditorPutsThePaperBackAndLetsItsCopyGo) {
    showWithHost();
    auto paperLayer = document->layers()[0];
    const auto before = layerPixels(0);
    auto editor = ColorViewController::colorViewControllerForLayer(paperLayer, screen->canvasView(), false);
    EXPECT_TRUE(editor->holdsPaperSnapshot());
    editor->setColor(Color::rgb(0, 0.5, 0));
    frames(2);
    EXPECT_NE(layerPixels(0), before);  // previewed at once
    editor->cancel();
    EXPECT_FALSE(editor->holdsPaperSnapshot());
    EXPECT_EQ(layerPixels(0), before);
    EXPECT_EQ(document->paperColor(), "#ffeedd");

    // Completing restores the exact pixels, then makes one undoable paper change.
    auto second = ColorViewController::colorViewControllerForLayer(paperLayer, screen->canvasView(), false);
    second->setColor(Color::rgb(0, 0.5, 0));
    second->dismissWithAction(ColorActionModify);
    EXPECT_FALSE(second->holdsPaperSnapshot());
    EXPECT_EQ(document->paperColor(), "#008000");
    document->undoManager().undo();
    EXPECT_EQ(document->paperColor(), "#ffeedd");
}
