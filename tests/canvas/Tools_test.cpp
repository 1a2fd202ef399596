// The tool cases from the built-in tools list, the current tool-case identifiers, and
// loading the chosen tool into the engine's finger and pencil slots.

#include "canvas/support/CanvasScreenFixture.h"

#include "app/preferences/Preferences.h"
#include "app/preferences/UserDefaultsKeys.h"
#include "canvas/engine/PendingEngineCalls.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

class ToolsTest : public testing::CanvasScreenTest {
protected:
    void SetUp() override {
        CanvasScreenTest::SetUp();
        saved_ = PendingEngineCalls::shared();
        PendingEngineCalls::shared().setTool = [this](EngineCanvas*, const ToolSlotLoad& load) { loads.push_back(load); };
    }
    void TearDown() override {
        PendingEngineCalls::shared() = saved_;
        CanvasScreenTest::TearDown();
    }
    void showDrawing() { showNewDrawing("Tools.lmz"); }
    static std::string defaultPath(const std::string& caseId) {
        auto tool = std::dynamic_pointer_cast<BasicTool>(ToolCase::iPadToolCases().at(caseId)->defaultTool());
        return tool ? tool->path() : "";
    }
    std::vector<ToolSlotLoad> loads;

private:
    PendingEngineCalls saved_;
};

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
    const auto& pen = *ToolCase::iPadToolCases().at("pen");
    const std::string penPath = defaultPath("pen"), eraserPath = defaultPath("eraser");
    struct Case {
        std::optional<std::string> stylus;
        const char* fingerAction;
        std::vector<std::pair<int, std::string>> expected;
    };
    const Case cases[] = {
        {std::nullopt, "Nothing", {{3, penPath}}},  // no stylus: the finger draws whatever the action says
        {"pen-1", "Tool without pressure", {{3, penPath}}},
        {"pen-1", "Eraser", {{1, eraserPath}, {2, penPath}}},
        {"pen-1", "Nothing", {{1, ""}, {2, penPath}}},
    };
    for (const Case& c : cases) {
        StylusState::shared().currentStylusIdentifier = c.stylus;
        StylusState::shared().currentFingerAction = c.fingerAction;
        loads.clear();
        screen->loadToolInBackground(false);
        std::vector<std::pair<int, std::string>> got;
        for (const auto& load : loads) got.emplace_back(load.mask, load.presetPath);
        EXPECT_EQ(got, c.expected) << c.fingerAction;
        EXPECT_EQ(loads.back().forwardSound, pen.sounds().forwardFilePath.value_or(""));
    }
    // The eraser slot plays the eraser's sounds.
    EXPECT_EQ(loads.front().forwardSound.empty(), true);  // "Nothing": no sound either
}

TEST_F(ToolsTest, ABackgroundLoadFinishesOnTheMainQueue) {
    showDrawing();
    bool loaded = false;
    screen->toolDidLoadObserver = [&] { loaded = true; };
    loads.clear();
    screen->selectToolCase("marker");
    // The load started when the canvas came may finish first.
    ASSERT_TRUE(testing::pumpUntil(
        [&] { return loaded && !loads.empty() && loads.back().presetPath == defaultPath("marker"); }));
    // A load that starts while the canvas goes away touches no canvas.
    loaded = false;
    loads.clear();
    screen->updateTool();
    screen->stopRendering();
    testing::pumpUntil([&] { return loaded; });
    for (int i = 0; i < 50 && !loaded; ++i) platform::RunLoop::main().runOnce();
    EXPECT_TRUE(loads.empty());
}

TEST_F(ToolsTest, ColoursPerToolCaseComeBackWithTheirCase) {
    showDrawing();
    Preference::preferenceWithIdentifier("color-per-tool")->setValue(platform::Value(true));
    screen->selectToolCase("pen");
    screen->setCurrentColor(platform::Color::rgb(1, 0, 0));
    screen->selectToolCase("brush");
    screen->setCurrentColor(platform::Color::rgb(0, 0, 1));
    screen->selectToolCase("pen");
    screen->loadToolInBackground(false);
    testing::pumpUntil([] { return true; });
    for (int i = 0; i < 20; ++i) platform::RunLoop::main().runOnce();
    EXPECT_EQ(screen->currentColor(), platform::Color::rgb(1, 0, 0));
    // Turning the preference off forgets them.
    Preference::preferenceWithIdentifier("color-per-tool")->setValue(platform::Value(false));
    EXPECT_FALSE(platform::UserDefaults::standard().objectForKey(formattedKey("tools-colors")));
}

TEST_F(ToolsTest, ChoosingAColourWhileErasingGoesBackToDrawing) {
    showDrawing();
    screen->selectToolCase("brush");
    screen->selectToolCase("eraser");
    screen->setCurrentColor(platform::Color::rgb(0, 1, 0));
    EXPECT_EQ(ToolCase::currentToolCaseIdentifier(), "brush");
}

}  // namespace
}  // namespace lumigra
