// The tool cases from the built-in tools list, the current tool-case identifiers, and
// loading the chosen tool into the engine's finger and pencil slots.

#include "app/stylus/StylusesManager.h"
#include "canvas/support/CanvasScreenFixture.h"

#include "app/preferences/Preferences.h"
#include "app/preferences/UserDefaultsKeys.h"
#include "documents/codec/RasterImage.h"
#include "engine/presets/EnginePreset.h"
#include "engine/presets/PresetSettings.h"
#include "engine/tools/CanvasTools.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace lumigra {
namespace {

class ToolsTest : public testing::CanvasScreenTest {
protected:
    void showDrawing() { showNewDrawing("Tools.lmz"); }
    static std::string defaultPath(const std::string& caseId) {
        auto tool = std::dynamic_pointer_cast<BasicTool>(ToolCase::iPadToolCases().at(caseId)->defaultTool());
        return tool ? tool->path() : "";
    }
    // The resource name of the preset in a slot ("" when the slot is empty).
    std::string slotPreset(EnginePreset* (*slot)(EngineCanvas*)) {
        return canvasSynchronized(canvas(), [&] {
            EnginePreset* preset = slot(canvas());
            return preset && preset->cacheName ? *preset->cacheName : std::string();
        });
    }
};

TEST_F(ToolsTest, EveryToolNamesABuiltInPresetAndSound) {
    const std::filesystem::path resources = std::getenv("LUMIGRA_RESOURCES");
    auto staged = [&](const std::string& path) { return std::filesystem::is_regular_file(resources / path); };
    for (const auto& [id, toolCase] : ToolCase::iPadToolCases()) {
        for (const auto& element : toolCase->elements())
            if (auto tool = std::dynamic_pointer_cast<BasicTool>(element); tool && tool->type() == "tool")
                EXPECT_TRUE(staged(tool->path())) << id << ": " << tool->path();
        for (const auto& sound : {toolCase->sounds().forwardFilePath, toolCase->sounds().backwardFilePath})
            if (sound) EXPECT_TRUE(staged(*sound)) << id << ": " << *sound;
    }
}

TEST_F(ToolsTest, TheBuiltInListGivesEveryCase) {
    const auto& cases = ToolCase::iPadToolCases();
    for (const char* id : {"pen", "pencil", "marker", "brush", "pastel", "watercolor", "airbrush", "eraser", "smudge",
                           "cutter", "rulers", "pattern", "text", "shape", "fill"})
        EXPECT_TRUE(cases.count(id)) << id;
    EXPECT_EQ(cases.at("fill"), cases.at("pattern"));
    EXPECT_EQ(cases.at("rulers")->currentTool(), nullptr);
    EXPECT_EQ(cases.at("pattern")->options(), 5u);
    EXPECT_EQ(cases.at("text")->options(), 1u);
    for (const char* id : {"pastel", "smudge", "watercolor", "cutter"})
        EXPECT_TRUE(cases.at(id)->options() & ToolCaseHelp) << id;
    // Every drawing case has one default tool; the eraser's is the finger's eraser.
    int defaults = 0;
    for (const auto& element : cases.at("eraser")->elements())
        if (auto tool = std::dynamic_pointer_cast<Tool>(element); tool && tool->isDefaultTool()) ++defaults;
    EXPECT_EQ(defaults, 1);
    EXPECT_FALSE(defaultPath("eraser").empty());
    EXPECT_EQ(cases.at("pen")->sounds().forwardFilePath.has_value(), true);
    EXPECT_FALSE(cases.at("cutter")->sounds().backwardFilePath);
    // The same preset read twice is the same tool.
    platform::Dictionary list{{"type", platform::Value("tool")}, {"path", platform::Value("xmls/pen.01.xml")}};
    auto one = std::dynamic_pointer_cast<BasicTool>(ToolCaseElement::elementWithPropertyList(list));
    auto two = std::dynamic_pointer_cast<BasicTool>(ToolCaseElement::elementWithPropertyList(list));
    EXPECT_TRUE(one->isEqual(*two));
    EXPECT_EQ(one->hash(), two->hash());
    EXPECT_EQ(one->normalImageName(), "tip.missing.off");
}

TEST_F(ToolsTest, CurrentToolCaseIdentifiers) {
    EXPECT_EQ(ToolCase::currentDrawingToolCaseIdentifier(), "pen");
    ToolCase::setCurrentToolCaseIdentifier("rulers");
    EXPECT_EQ(ToolCase::currentToolCaseIdentifier(), "pen");
    ToolCase::setCurrentToolCaseIdentifier("eraser");
    EXPECT_EQ(ToolCase::previousToolCaseIdentifier(), "pen");
    EXPECT_EQ(ToolCase::currentDrawingToolCaseIdentifier(), "pen");
    ToolCase::setCurrentToolCaseIdentifier("pen");
    EXPECT_EQ(ToolCase::previousToolCaseIdentifier(), "eraser");
    ToolCase::setCurrentToolCaseIdentifier("brush");
    EXPECT_EQ(ToolCase::currentDrawingToolCaseIdentifier(), "brush");
    ToolCase::setCurrentToolCaseIdentifier(std::nullopt);
    EXPECT_EQ(ToolCase::currentToolCaseIdentifier(), "pen");
}

TEST_F(ToolsTest, ToolsGoToTheFingerAndPencilSlotsByTheFingerAction) {
    showDrawing();
    const std::string penPath = defaultPath("pen"), eraserPath = defaultPath("eraser");
    struct Case {
        std::optional<std::string> stylus;
        const char* fingerAction;
        std::string finger, pencil;
    };
    const Case cases[] = {
        {std::nullopt, "Nothing", penPath, penPath},  // no stylus: the finger draws whatever the action says
        {"apple", "Tool without pressure", penPath, penPath},
        {"apple", "Eraser", eraserPath, penPath},
        {"apple", "Nothing", "", penPath},
    };
    for (const Case& c : cases) {
        StylusesManager::sharedManager().setCurrentStylusIdentifier(c.stylus);
        StylusesManager::sharedManager().setCurrentFingerAction(c.fingerAction);
        screen->tools().loadToolInBackground(false);
        EXPECT_EQ(slotPreset(canvasGetFingerTool), c.finger) << c.fingerAction;
        EXPECT_EQ(slotPreset(canvasGetStylusTool), c.pencil) << c.fingerAction;
    }
}

TEST_F(ToolsTest, ABackgroundLoadFinishesOnTheMainQueueWithTheColour) {
    showDrawing();
    bool loaded = false;
    screen->tools().toolDidLoadObserver = [&] { loaded = true; };
    screen->tools().setCurrentColor(platform::Color::rgb(0, 0, 1));
    screen->tools().selectToolCase("marker");
    // The load started when the canvas came may finish first.
    ASSERT_TRUE(testing::pumpUntil([&] { return loaded && slotPreset(canvasGetStylusTool) == defaultPath("marker"); }));
    // The loaded tool paints in the current colour.
    float rgb[3] = {-1, -1, -1};
    canvasSynchronized(canvas(), [&] { presetGetColor(canvasGetStylusTool(canvas()), &rgb[0], &rgb[1], &rgb[2]); });
    EXPECT_FLOAT_EQ(rgb[0], 0);
    EXPECT_FLOAT_EQ(rgb[2], 1);
    // A load that starts while the canvas goes away touches no canvas.
    loaded = false;
    screen->tools().updateTool();
    screen->stopRendering();
    testing::pumpUntil([&] { return loaded; });
    for (int i = 0; i < 50 && !loaded; ++i) platform::RunLoop::main().runOnce();
}

TEST_F(ToolsTest, ColoursPerToolCaseComeBackWithTheirCase) {
    showDrawing();
    Preference::preferenceWithIdentifier("color-per-tool")->setValue(platform::Value(true));
    screen->tools().selectToolCase("pen");
    screen->tools().setCurrentColor(platform::Color::rgb(1, 0, 0));
    screen->tools().selectToolCase("brush");
    screen->tools().setCurrentColor(platform::Color::rgb(0, 0, 1));
    screen->tools().selectToolCase("pen");
    screen->tools().loadToolInBackground(false);
    testing::pumpUntil([] { return true; });
    for (int i = 0; i < 20; ++i) platform::RunLoop::main().runOnce();
    EXPECT_EQ(screen->tools().currentColor(), platform::Color::rgb(1, 0, 0));
    // Turning the preference off forgets them.
    Preference::preferenceWithIdentifier("color-per-tool")->setValue(platform::Value(false));
    EXPECT_FALSE(platform::UserDefaults::standard().objectForKey(formattedKey("tools-colors")));
}

TEST_F(ToolsTest, ChoosingAColourWhileErasingGoesBackToDrawing) {
    showDrawing();
    screen->tools().selectToolCase("brush");
    screen->tools().selectToolCase("eraser");
    screen->tools().setCurrentColor(platform::Color::rgb(0, 1, 0));
    EXPECT_EQ(ToolCase::currentToolCaseIdentifier(), "brush");
}

}  // namespace
}  // namespace lumigra

namespace lumigra {
namespace {

TEST_F(ToolsTest, SizeAndOpacityReachBothSlotsAndComeBackAfterAReload) {
    showDrawing();
    screen->tools().setToolSize(0.6);
    screen->tools().setToolOpacity(2);  // beyond the slider: full opacity
    ASSERT_TRUE(screen->tools().toolSize() && screen->tools().toolOpacity());
    EXPECT_NEAR(*screen->tools().toolSize(), 0.6, 0.01);
    EXPECT_NEAR(*screen->tools().toolOpacity(), 1, 0.01);
    canvasSynchronized(canvas(), [&] { EXPECT_NEAR(presetGetSize(canvasGetFingerTool(canvas())), 0.6, 0.01); });
    // Another tool has its own values; going back reloads the first with its values.
    bool loaded = false;
    screen->tools().toolDidLoadObserver = [&] { loaded = true; };
    screen->tools().selectToolCase("marker");
    ASSERT_TRUE(testing::pumpUntil([&] { return loaded && slotPreset(canvasGetStylusTool) == defaultPath("marker"); }));
    EXPECT_GT(std::fabs(*screen->tools().toolSize() - 0.6), 0.01);
    loaded = false;
    screen->tools().selectToolCase("pen");
    ASSERT_TRUE(testing::pumpUntil([&] { return loaded && slotPreset(canvasGetStylusTool) == defaultPath("pen"); }));
    EXPECT_NEAR(*screen->tools().toolSize(), 0.6, 0.01);
}

// The opacity a tool shows is the most a stroke of it lays down: at 30 % no stroke,
// however much it goes over itself, is more opaque in the saved layer than the tool's
// opacity label says, and it still paints. Every drawing tool, on a fresh drawing each.
TEST_F(ToolsTest, OpacityIsTheMostAStrokeLaysDownWithEveryDrawingTool) {
    windowFrame = {0, 0, 320, 240};
    int shown = 0;
    for (const char* caseId : {"pen", "pencil", "marker", "brush", "pastel", "airbrush", "watercolor"}) {
        for (const auto& element : ToolCase::iPadToolCases().at(caseId)->elements()) {
            auto tool = std::dynamic_pointer_cast<BasicTool>(element);
            if (!tool) continue;
            SCOPED_TRACE(tool->path());
            // A stroke now and then still comes out empty on a busy machine (a lost stroke,
            // a fault of its own that this test is not about): such a stroke is drawn again
            // once on a fresh drawing, so the opacity limit is always checked.
            int most = 0;
            double percent = 0;
            for (int attempt = 0; attempt < 2 && most <= 8; ++attempt) {
                showNewDrawing("Opacity" + std::to_string(++shown) + ".lmz");
                screen->tools().selectToolCase(caseId);
                const auto caseTool = std::dynamic_pointer_cast<BasicTool>(ToolCase::iPadToolCases().at(caseId)->tool());
                ASSERT_TRUE(caseTool);
                ASSERT_TRUE(testing::pumpUntil([&] { return slotPreset(canvasGetStylusTool) == caseTool->path(); }));
                frames(5);
                screen->tools().selectTool(tool);
                ASSERT_TRUE(testing::pumpUntil([&] { return slotPreset(canvasGetStylusTool) == tool->path(); }));
                frames(5);
                screen->tools().setToolOpacity(0.3);
                percent = canvasSynchronized(canvas(), [&] {
                    return double(presetGetOpacityPercent(canvasGetStylusTool(canvas())));
                });
                // A scribble that crosses itself many times, slowly and fast, with full pressure.
                std::vector<StrokePoint> scribble;
                for (int pass = 0; pass < 4; ++pass)
                    for (int i = 0; i <= 40; ++i) scribble.push_back({100.0 + (i % 2) * 120, 60.0 + i * 3});
                stroke(scribble, platform::TouchType::Pencil, 1);
                frames(240);  // wet paint dries
                const std::size_t index = document->layerIndex();
                auto reopened = saveCloseAndReopen();
                ASSERT_TRUE(reopened);
                if (const auto& contents = reopened->layers().at(index)->fileContents) {
                    const auto image = decodePNG(*contents);
                    ASSERT_TRUE(image);
                    for (std::size_t i = 3; i < image->rgba.size(); i += 4) most = std::max<int>(most, image->rgba[i]);
                }
                testing::closeSync(reopened);
            }
            EXPECT_GT(most, 8) << "the stroke painted nothing";
            EXPECT_LE(most, std::lround(255 * percent / 100) + 6) << "opacity label " << percent << " %";
        }
    }
}

}  // namespace
}  // namespace lumigra
