// The pattern model: dictionaries read with their defaults and written back, identity,
// and custom patterns: their pixel sizes, the limit of 25, and what happens to the
// current tool when its record is made or deleted.

#include "ToolsTestSupport.h"

#include "engine/presets/PresetValues.h"
#include "platform/store/ObjectContext.h"
#include "tools/patterns/CustomPattern.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCase.h"
#include "tools/patterns/PatternCategory.h"
#include "tools/patterns/Shape.h"
#include "tools/patterns/ShapeCase.h"
#include "tools/patterns/Text.h"
#include "tools/patterns/TextCase.h"
#include "tools/ToolPanels.h"
#include "documents/share/ActivityTypes.h"
#include "documents/share/DocumentActivityItemSource.h"
#include "documents/share/ExportPatternsPropertyListActivity.h"
#include "platform/foundation/PropertyListFile.h"
#include "canvas/screen/CanvasAnalytics.h"
#include "common/QtApplication.h"

#include <QImage>

#include <fstream>

#include <gtest/gtest.h>

namespace lumigra::testing {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// Two patterns are compared throughout: one built from a dictionary with nothing but its type, so
// each value read from it is a default, and one with a fractional rotation and a grain, which is
// changed, written back and built a second time.
TEST(PatternDictionary, ReadsDefaultsAndWritesWholeDegrees) {
    auto bare = Pattern::patternWithPropertyList({{"type", Value("pattern")}});
    EXPECT_TRUE(bare->grains().empty());
    EXPECT_FALSE(bare->hasGradient());
    EXPECT_EQ(bare->opacity(), 1);
    EXPECT_EQ(bare->rotation(), 0);
    // Scale and maximum scale both start at 100 while opacity starts at 1, so the defaults are not
    // on one common range.
    EXPECT_EQ(bare->scale(), 100);
    EXPECT_EQ(bare->maxScale(), 100);
    EXPECT_EQ(bare->previewScale(), "crop");
    EXPECT_FALSE(bare->isColored());
    EXPECT_TRUE(bare->isGrayscaleOnly());
    EXPECT_FALSE(bare->isInteractive());
    // Without grains or a record the grain-backed values are fixed and writes are ignored.
    bare->setInverted(true);
    EXPECT_FALSE(bare->inverted());
    EXPECT_EQ(bare->ratio(), 1.0f);
    EXPECT_EQ(bare->grainMode(), 1);
    // Both pointers are null here, so a pattern without a gradient has to answer without looking
    // at them.
    EXPECT_FALSE(bare->shouldOverrideDraw(0, 0, nullptr, nullptr)) << "only gradients paint their strokes";

    // The list is kept in a constant because a second pattern is read from it below, to compare
    // identifiers.
    const Dictionary list{{"type", Value("pattern")}, {"rotation", Value(45.7)},
                          {"grains", Value(Array{Value(Dictionary{{"paths", Value(Array{Value("patterns/Dots.png")})},
                                                                  {"mode", Value(6)}})})}};
    auto turned = Pattern::patternWithPropertyList(list);
    EXPECT_TRUE(turned->isColored()) << "a coloured first grain";
    EXPECT_FALSE(turned->isGrayscaleOnly());
    // This changes the pattern object alone; the dictionary it was read from still describes the
    // coloured use.
    turned->setColored(false);
    EXPECT_TRUE(turned->needsCustomGrainDefinition()) << "a coloured texture used grey is cut into a tile of its own";
    auto written = turned->propertyList(nullptr);
    // The written list may be absent, so its presence is settled before it is dereferenced.
    ASSERT_TRUE(written);
    // The fraction is cut off and not rounded: 45.7 comes out as 45, where rounding would give 46.
    EXPECT_EQ(written->at("rotation").integerValue(), 45);
    // The freshly read pattern never had its colour switched off, yet the identifiers agree, so
    // that switch is no part of a pattern's identity.
    EXPECT_EQ(Pattern::patternWithPropertyList(list)->identifier(), turned->identifier()) << "same dictionary, same key";
    EXPECT_NE(bare->identifier(), turned->identifier());

    // The two checks build on each other: the shift of 30 stays set while the blur is added, so
    // the blur of 10 alone turns the answer.
    PatternCropSettings crop;
    crop.horizontalShift = 30;
    EXPECT_TRUE(crop.areDefault()) << "shifts alone keep the tile";
    crop.blur = 10;
    EXPECT_FALSE(crop.areDefault());
}

// Custom patterns are records in the shared store, so each test starts with a fresh one and drops
// the manager afterwards. Records left over from another test would upset the counts that the
// limit of 25 and the deletion test rely on.
class CustomPatterns : public ::testing::Test {
protected:
    void SetUp() override { freshStore(); }
    void TearDown() override { CoreDataManager::resetSharedManager(); }

    // The context is asked for on each call and not kept, because the shared manager it belongs to
    // is reset between tests.
    std::shared_ptr<platform::ObjectContext> context() { return CoreDataManager::sharedManager().persistentContext(); }
    // A 64 × 32 pixel picture at scale 2 (32 × 16 points).
    static platform::Image picture(QColor colour = Qt::darkGray) {
        // The scale of 2 lets the tests tell pixels from points: a size taken in points would read
        // 32 by 16 in place of 64 by 32.
        QImage bitmap(64, 32, QImage::Format_RGBA8888_Premultiplied);
        bitmap.fill(colour);
        return platform::Image(bitmap, 2);
    }
    // Builds a case with one built-in gradient and a customizable category that starts without
    // patterns. Records inserted into the store reach that category only through its synchronize
    // or fetch, which take the case so that its current tool can follow.
    std::shared_ptr<PatternCase> caseWithCustomCategory() {
        auto custom = PatternCategory::patternCategoryWithPropertyList(
            {{"identifier", Value("custom")}, {"name", Value("Mine")}, {"customizable", Value(true)}});
        auto basics = PatternCategory::patternCategoryWithPropertyList(
            {{"identifier", Value("basics")},
             {"patterns", Value(Array{Value(Dictionary{{"type", Value("pattern")}, {"gradient", Value("linear")}})})}});
        // The order matters: the built-in category comes first, so its linear gradient is what the
        // case falls back to once the custom one is empty, and it is the one that front() returns.
        return PatternCase::make(std::vector{basics, custom});
    }
};

// Follows one picture through three stages, from the stored record to the pattern's definition to
// the engine preset, and expects 64 by 32 at each of them.
TEST_F(CustomPatterns, KeepTheirSizeInPixelsFromTheRecordToTheEngine) {
    auto record = CustomPattern::insert(context(), picture());
    ASSERT_TRUE(CoreDataManager::sharedManager().saveContextWithError());
    EXPECT_EQ(record->width(), 64);
    EXPECT_EQ(record->height(), 32);
    EXPECT_FALSE(record->customPatternPath().empty());

    auto pattern = Pattern::patternWithCustomPattern(record);
    EXPECT_TRUE(pattern->needsCustomGrainDefinition());
    // A custom pattern may be scaled up to 150, against the 100 of a pattern read from a bare
    // dictionary.
    EXPECT_EQ(pattern->maxScale(), 150);
    auto definition = pattern->customPatternDefinition();
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->width, 64);
    EXPECT_EQ(definition->height, 32);

    // The preset starts zeroed and without fill patterns, so the one entry counted below comes
    // from this call. The count is asserted because the next lines index into the list.
    EnginePreset preset{};
    pattern->applyGrainsToTool(&preset, false);
    ASSERT_EQ(preset.fillPatterns.size(), 1u);
    EXPECT_EQ(preset.fillPatterns[0].patternWidth, 64) << "the tile repeats at the picture's pixel size";
    EXPECT_EQ(preset.fillPatterns[0].patternHeight, 32);
    // The engine knows the tile by the record's path, which ties the preset back to the stored
    // picture.
    EXPECT_EQ(preset.fillPatterns[0].name, record->customPatternPath());
}

// Fills the category to one below the limit, then adds the last pattern, so both sides of the
// boundary are seen: 24 still allows another and 25 does not.
TEST_F(CustomPatterns, AtMostTwentyFiveAndTheNewestBecomesCurrent) {
    auto patternCase = caseWithCustomCategory();
    auto custom = patternCase->customCategory();
    for (int i = 0; i < 24; ++i) CustomPattern::insert(context(), picture());
    // Inserting a record does not by itself update the category object; the test synchronizes
    // before it counts the elements.
    custom->synchronize(patternCase);
    EXPECT_EQ(custom->elements().size(), 24u);
    EXPECT_TRUE(patternCase->canCreatePattern());
    auto first = custom->elements().front();
    // An older pattern is made current on purpose, so that the switch to the newest one can be
    // noticed after the next synchronize.
    patternCase->setCurrentTool(first);

    auto newest = CustomPattern::insert(context(), picture(Qt::red));
    custom->synchronize(patternCase);
    EXPECT_FALSE(patternCase->canCreatePattern()) << "25 is the limit";
    auto current = std::dynamic_pointer_cast<Pattern>(patternCase->currentTool());
    ASSERT_NE(current, nullptr);
    // The record and the pattern are different kinds of object, so the path they share is what is
    // compared.
    EXPECT_EQ(current->customPatternPath(), newest->customPatternPath()) << "a pattern just made becomes current";
}

// Deletes the current pattern twice: first while another remains in its category, then when it is
// the last, which moves the choice on to the case as a whole.
TEST_F(CustomPatterns, ADeletedCurrentPatternGivesWayToTheFirstOfItsCategory) {
    auto patternCase = caseWithCustomCategory();
    auto custom = patternCase->customCategory();
    CustomPattern::insert(context(), picture());
    CustomPattern::insert(context(), picture(Qt::blue));
    custom->synchronize(patternCase);
    ASSERT_EQ(custom->elements().size(), 2u);
    // This is a copy of the shared pointer, so the pattern object outlives its removal from the
    // category's list.
    auto second = custom->elements()[1];
    patternCase->setCurrentTool(second);

    second->trash();
    // The results are read straight after this call, so for the custom category the fetch must
    // have updated both the list and the current tool by the time it returns.
    custom->fetch(patternCase);
    ASSERT_EQ(custom->elements().size(), 1u);
    auto current = std::dynamic_pointer_cast<Pattern>(patternCase->currentTool());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->customPatternPath(), custom->elements().front()->customPatternPath());

    current->trash();
    custom->fetch(patternCase);
    current = std::dynamic_pointer_cast<Pattern>(patternCase->currentTool());
    ASSERT_NE(current, nullptr) << "with the category empty, the case's first pattern";
    // The linear gradient is the only pattern in the other category, so finding it proves that the
    // choice left the emptied one.
    EXPECT_EQ(current->gradient(), "linear");
}

// The front category is the built-in one. Its completion callback has not run when fetch returns,
// so code must not count on that callback to carry on for such a category.
TEST_F(CustomPatterns, OnlyTheCustomCategoryFetches) {
    auto patternCase = caseWithCustomCategory();
    bool called = false;
    patternCase->categories().front()->fetch(patternCase, false, [&] { called = true; });
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace lumigra::testing

namespace lumigra::testing {
namespace {

// A tool change is counted by what the tool is: a pattern by its category and first
// grain (null when it has none), any tool that is neither a preset nor a pattern as
// "Unknown", without a path or a grain.
TEST(FillCases, AToolChangeIsCountedByWhatTheToolIs) {
    ensureQtApplication();
    installToolPanels();
    // This pattern was not taken from a case and has no grain, so neither a category nor a grain
    // can be named.
    auto bare = Pattern::patternWithPropertyList({{"type", Value("pattern")}});
    const Dictionary pattern = CanvasAnalytics::toolChangeParameters(bare.get(), "pattern");
    EXPECT_EQ(pattern.at("cp_tool_type"), Value("pattern"));
    // Both keys have to be present even though their values are null; a missing key and a null
    // value mean different things here.
    ASSERT_TRUE(pattern.count("cp_grain") && pattern.count("cp_category"));
    EXPECT_TRUE(pattern.at("cp_grain").isNull());
    EXPECT_TRUE(pattern.at("cp_category").isNull());
    EXPECT_FALSE(pattern.count("cp_path") || pattern.count("type"));

    auto text = Text::textWithPropertyList({{"title", Value("Sans")}, {"name", Value("dejavu sans")}});
    const Dictionary other = CanvasAnalytics::toolChangeParameters(text.get(), "text");
    // The second argument says "text", but the tool object decides, so the type is still
    // "Unknown".
    EXPECT_EQ(other.at("type"), Value("Unknown"));
    EXPECT_FALSE(other.count("cp_path") || other.count("cp_grain") || other.count("cp_category"));
}

TEST(FillCases, TheToolPanelsInstallThePatternTextAndShapeCases) {
    ensureQtApplication();
    installToolPanels();
    // The tool cases are shared by the whole program, so any built earlier are dropped after the
    // panels are installed and before the cases are asked for.
    ToolCase::resetForTesting();
    const auto& cases = ToolCase::iPadToolCases();
    ASSERT_TRUE(cases.count("pattern"));
    auto patternCase = std::dynamic_pointer_cast<PatternCase>(cases.at("pattern"));
    ASSERT_NE(patternCase, nullptr);
    // Shared pointers compare by address, so this demands one and the same case under both keys,
    // not two equal ones.
    EXPECT_EQ(cases.at("fill"), cases.at("pattern"));
    EXPECT_EQ(patternCase->options(), 5u);
    ASSERT_NE(patternCase->customCategory(), nullptr) << "the custom category exists";
    ASSERT_NE(patternCase->defaultTool(), nullptr);
    for (const auto& element : patternCase->elements())
        EXPECT_EQ(element->toolCase(), cases.at("pattern")) << "every pattern points back at its case";

    auto textCase = std::dynamic_pointer_cast<TextCase>(cases.at("text"));
    ASSERT_NE(textCase, nullptr);
    ASSERT_FALSE(textCase->elements().empty());
    auto sans = std::dynamic_pointer_cast<Text>(textCase->defaultTool());
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(sans->fontFamily(), std::optional<std::string>("DejaVu Sans")) << "the default font is installed";
    // Only the title differs from the default text, so equality must rest on the font family and
    // leave the title out.
    auto other = Text::textWithPropertyList({{"title", Value("Another title")}, {"name", Value("dejavu sans")}});
    EXPECT_TRUE(sans->isEqual(*other)) << "texts with one font family are equal";

    auto shapeCase = std::dynamic_pointer_cast<ShapeCase>(cases.at("shape"));
    ASSERT_NE(shapeCase, nullptr);
    auto circle = std::dynamic_pointer_cast<Shape>(shapeCase->defaultTool());
    ASSERT_NE(circle, nullptr);
    const auto image = circle->imageWithColor(platform::Color::rgb(1, 0, 0));
    ASSERT_FALSE(image.isNull());
    const QImage bitmap = image.bitmap();
    // Only the alpha is read: above 200 of 255 in the middle and below 30 near the corner, which a
    // picture filled to its edges would fail.
    EXPECT_GT(qAlpha(bitmap.pixel(bitmap.width() / 2, bitmap.height() / 2)), 200) << "the shape, in the colour";
    EXPECT_LT(qAlpha(bitmap.pixel(1, 1)), 30) << "clear around it";
    // The maker is held by reference in shared state, so it is cleared together with the cases to
    // keep later tests from inheriting it.
    FillCase::maker() = nullptr;
    ToolCase::resetForTesting();
}


// The share sheet's "Patterns Plist" writes the pattern case's list as it stands into
// "Patterns.plist", in place of the last one, and opens it; Python's plistlib reads back
// the very list of the tool model. Without a list nothing is written and the reason is told.
TEST(FillCases, ThePatternsExportWritesThePatternCaseListAsAnXMLPropertyList) {
    ensureQtApplication();
    freshStore();
    installToolPanels();
    ToolCase::resetForTesting();
    auto patternCase = std::dynamic_pointer_cast<PatternCase>(ToolCase::currentToolCases().at("pattern"));
    ASSERT_NE(patternCase, nullptr);
    // The list is taken before the export and kept as the yardstick for both rounds.
    const platform::Array expected = patternCase->propertyList();
    ASSERT_FALSE(expected.empty());

    // No document is given, as the list of patterns comes from the tool case.
    DocumentActivityItemSource source(nullptr);
    std::vector<std::filesystem::path> opened;
    // The callback stands in for opening the file: it notes the path and reports success, so the
    // test can count how often it was called and with what.
    ExportPatternsPropertyListActivity activity([&](const std::filesystem::path& file) {
        opened.push_back(file);
        return true;
    });
    EXPECT_EQ(activity.activityType(), kExportPatternsPropertyListActivityType);
    EXPECT_EQ(activity.activityTitle(), "Patterns Plist");
    // Exactly one placeholder is accepted; two of them, or an item that is a file, are refused.
    EXPECT_TRUE(activity.canPerformWithActivityItems({source.placeholderItem()}));
    EXPECT_FALSE(activity.canPerformWithActivityItems({source.placeholderItem(), source.placeholderItem()}));
    EXPECT_FALSE(activity.canPerformWithActivityItems({platform::ActivityItem::ofFile("/tmp/x.lmz")}));

    const std::filesystem::path target = std::filesystem::path(platform::AppPaths::temporaryDirectory()) / "Patterns.plist";
    std::filesystem::create_directories(target.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the old content is on
    // disk before the export has to replace it.
    std::ofstream(target) << "old";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "over an older export" : "a second time");
        bool completed = false;
        platform::ErrorPtr error;
        // The flag and the error are locals of this round and are read right after the call, so
        // perform has to report before it returns.
        activity.perform({{source.itemForActivityType(kExportPatternsPropertyListActivityType), "", ""}},
                         *platform::ViewController::make<platform::ViewController>(),
                         [&](bool ok, platform::ErrorPtr e) { completed = ok, error = e; });
        EXPECT_TRUE(completed) << (error ? error->localizedDescription() : "");
        ASSERT_EQ(opened.size(), std::size_t(round + 1));
        EXPECT_EQ(opened.back(), target);
        // Read by plistlib as XML and written back in the binary form: our own reader then
        // finds the tool model's list, value for value.
        const std::filesystem::path back = target.parent_path() / "back.plist";
        // A failed assertion in the script ends Python with a non-zero exit code, which is how its
        // checks reach this test.
        auto python = runPython(R"(
import plistlib, sys
data = open(sys.argv[1], 'rb').read()
assert data.startswith(b'<?xml'), data[:20]
value = plistlib.loads(data, fmt=plistlib.FMT_XML)
assert isinstance(value, list)
open(sys.argv[2], 'wb').write(plistlib.dumps(value, fmt=plistlib.FMT_BINARY))
)",
                                shellQuoted(target.string()) + " " + shellQuoted(back.string()));
        ASSERT_EQ(python.exitCode, 0) << python.output;
        auto readBack = platform::readPropertyListFile(back.string());
        ASSERT_TRUE(readBack);
        EXPECT_TRUE(*readBack == platform::Value(expected));
    }

    // No list: nothing is opened, and the failure says why.
    platform::ErrorPtr error;
    EXPECT_FALSE(ExportPatternsPropertyListActivity::writePropertyList(platform::ActivityItem(), target.parent_path(), error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedDescription(), "There are no patterns to export.");
    // Starts as true, so that the false expected below can only have come from the callback.
    bool completed = true;
    activity.perform({{platform::ActivityItem::ofData({}), "", ""}}, *platform::ViewController::make<platform::ViewController>(),
                     [&](bool ok, platform::ErrorPtr) { completed = ok; });
    EXPECT_FALSE(completed);
    // The count is still the two successful rounds, so the failed export opened nothing.
    EXPECT_EQ(opened.size(), 2u);
    FillCase::maker() = nullptr;
    ToolCase::resetForTesting();
}

}  // namespace
}  // namespace lumigra::testing
