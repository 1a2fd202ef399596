// Tool settings: one stored set per tool key, made from the preset's own values, kept
// across a restart of the store, and pushed into the engine preset so that they change
// what the tool paints.

#include "ToolsTestSupport.h"

#include "engine/brushes/BrushRandom.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/Shape.h"
#include "tools/patterns/Text.h"
#include "tools/settings/Setting.h"

#include <gtest/gtest.h>

#include <numbers>

namespace lumigra::testing {
namespace {

using platform::Value;

// Joins a canvas that can load presets and paint with a fresh settings store, so each test begins
// without stored sets. The painting tests below build on it too.
class ToolSettingsModel : public StrokeCanvas {
protected:
    void SetUp() override {
        StrokeCanvas::SetUp();
        freshStore();
    }
    void TearDown() override {
        // The store is dropped before the canvas is taken down, the reverse of SetUp.
        CoreDataManager::resetSharedManager();
        StrokeCanvas::TearDown();
    }
    // Reports whether the save worked. Tests assert it before restarting the store, since after a
    // failed save the later checks would fail for a misleading reason.
    bool save() { return CoreDataManager::sharedManager().saveContextWithError(); }
};

TEST_F(ToolSettingsModel, ABrushGetsThePresetsValuesAndKeepsItsOwnAcrossARestart) {
    auto pencil = brushTool("xmls/pencil.01.xml");
    EnginePreset* preset = load("xmls/pencil.01.xml");
    ASSERT_NE(preset, nullptr);
    // Read before any set is bound, because binding and editing write into the preset and these
    // original values would be lost.
    const float presetSize = presetGetSize(preset), presetOpacity = presetGetOpacity(preset);

    // Has to come before the call with a preset, which creates the set; afterwards this look-up
    // would find it.
    EXPECT_EQ(ToolSettings::settingsForTool(pencil), nullptr) << "asking without a preset never creates";
    auto settings = ToolSettings::settingsForTool(pencil, preset);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->identifier(), "xmls/pencil.01.xml");
    EXPECT_EQ(settings->settings().size(), 7u);
    EXPECT_FLOAT_EQ(float(*settings->valueOf("size")), presetSize);
    EXPECT_FLOAT_EQ(float(*settings->valueOf("opacity")), presetOpacity);
    EXPECT_EQ(settings->settingWithIdentifier("opacity")->unit(), "%");
    EXPECT_EQ(settings->engineTool(), preset);

    // A change reaches the bound preset at once.
    settings->setSettingValue("size", 0.9);
    // Three different kinds of value are changed so that each one's own path into the preset is
    // checked. None of the setters is followed by an explicit push.
    settings->setSettingValue("opacity", 0.3);
    settings->setSettingValue("compositingMode", 11);
    EXPECT_FLOAT_EQ(presetGetSize(preset), 0.9f);
    EXPECT_FLOAT_EQ(presetGetOpacity(preset), 0.3f);
    EXPECT_EQ(presetGetCompositingMode(preset), 11);
    ASSERT_TRUE(save());
    release(preset);

    restartStore();
    // A newly loaded preset knows nothing of the stored set. Its size is checked before the set is
    // bound, which proves that the 0.9 seen afterwards comes from the store and not from the
    // engine keeping the old preset.
    EnginePreset* reloaded = load("xmls/pencil.01.xml");
    EXPECT_NEAR(presetGetSize(reloaded), presetSize, 1e-6) << "a fresh preset has its own values";
    // Binding a stored set works in the other direction from creating one: here the stored values
    // go into the preset, while a new set takes its values from the preset.
    auto again = ToolSettings::settingsForTool(pencil, reloaded);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->settings().size(), 7u) << "the stored set, not a second one";
    EXPECT_FLOAT_EQ(presetGetSize(reloaded), 0.9f) << "the stored values are pushed back";
    EXPECT_FLOAT_EQ(presetGetOpacity(reloaded), 0.3f);
    EXPECT_EQ(presetGetCompositingMode(reloaded), 11);
    release(reloaded);
}

// Relies on settingsForTool returning the same object for the same key, and on a look-up without a
// preset giving null instead of creating a set.
TEST_F(ToolSettingsModel, KeysAreExactAndSharedWhereTheToolsAre) {
    EnginePreset* preset = load("xmls/pen.01.xml");
    auto a = ToolSettings::settingsForTool(brushTool("xmls/pen.01.xml"), preset);
    auto b = ToolSettings::settingsForTool(brushTool("xmls/pen.01.xml"), preset);
    EXPECT_EQ(a, b) << "two tools with one preset path share one set";
    // Look-ups compare exactly: a key with LIKE wildcards finds nothing else.
    EXPECT_EQ(ToolSettings::settingsForTool(brushTool("xmls/pen.0_.xml")), nullptr);
    // In a LIKE comparison % stands for any run of characters and _ for a single one, so both keys
    // would match the pen's set created above. Null shows that they are taken literally.
    EXPECT_EQ(ToolSettings::settingsForTool(brushTool("xmls/%")), nullptr);
    auto text = Text::textWithPropertyList({{"title", Value("Sans")}, {"name", Value("DejaVu Sans")}});
    auto shape = Shape::shapeWithPropertyList({{"image", Value("shapes/flower")}});
    auto shared = ToolSettings::settingsForTool(text, preset);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->identifier(), "");
    // The shape is looked up without a preset, so the set cannot have been made for it: it must be
    // the one created for the text.
    EXPECT_EQ(ToolSettings::settingsForTool(shape), shared) << "texts and shapes share the set without a key";
    release(preset);
}

TEST_F(ToolSettingsModel, ACutPresetIsNotEditable) {
    EnginePreset* cutter = load("xmls/cutter.01.xml");
    auto settings = ToolSettings::settingsForTool(brushTool("xmls/cutter.01.xml"), cutter);
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->areEditable());
    // Whether a set can be edited is decided by the preset bound to it, not by anything stored, so
    // taking the preset away changes the answer immediately.
    settings->setEngineTool(nullptr);
    EXPECT_TRUE(settings->areEditable()) << "an unbound set is editable";
    release(cutter);
}

// A pattern with explicit opacity, scale and rotation, so that the test can tell values taken from
// the pattern from those of the fill preset. Scale is in percent and rotation in degrees here,
// unlike the fractions in the settings.
std::shared_ptr<Pattern> texturePattern() {
    return Pattern::patternWithPropertyList(
        {{"type", Value("pattern")},
         {"grains", Value(platform::Array{Value(platform::Dictionary{
                        {"paths", Value(platform::Array{Value("patterns/Canvas.png")})}, {"mode", Value(0)}})})},
         {"opacity", Value(0.8)},
         {"scale", Value(60.0)},
         {"rotation", Value(45)}});
}

TEST_F(ToolSettingsModel, APatternsSetHoldsItsOptionsAndKeepsBothOpacitiesTogether) {
    auto pattern = texturePattern();
    EnginePreset* fill = load(Pattern::defaultPath());
    auto settings = ToolSettings::settingsForTool(pattern, fill);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->identifier(), pattern->identifier());
    EXPECT_EQ(settings->settings().size(), 21u);
    EXPECT_NEAR(*settings->valueOf("fillOpacity"), 0.8, 1e-6) << "the pattern's own values are the defaults";
    EXPECT_NEAR(*settings->valueOf("opacity"), 0.8, 1e-6);
    // The scale of 60% becomes 35 / 175 = 0.2, and the rotation of 45° becomes half of the 90°
    // that the value 1 stands for.
    EXPECT_NEAR(*settings->valueOf("fillScale"), (60.0 - 25) / 175, 1e-6);
    EXPECT_NEAR(*settings->valueOf("fillRotation"), 0.5, 1e-6);
    EXPECT_NEAR(*settings->valueOf("size"), Pattern::kDefaultBrushSize, 1e-6);

    // The two opacities mirror each other, and both directions are tried: writing one has to
    // change the other, and the fill preset follows as well.
    settings->setSettingValue("opacity", 0.4);
    EXPECT_NEAR(*settings->valueOf("fillOpacity"), 0.4, 1e-6);
    EXPECT_NEAR(presetGetFillOpacity(fill), 0.4f, 1e-6);
    settings->setSettingValue("fillOpacity", 0.6);
    EXPECT_NEAR(*settings->valueOf("opacity"), 0.6, 1e-6);

    // The ends of the ranges show the conversion back: 1 gives 25 + 175 = 200%, and -1 gives a
    // quarter turn backwards, which the preset holds in radians.
    settings->setSettingValue("fillScale", 1);
    EXPECT_NEAR(presetGetFillScalePercent(fill), 200, 1e-3);
    settings->setSettingValue("fillRotation", -1);
    EXPECT_NEAR(presetGetFillRotation(fill), -std::numbers::pi / 2, 1e-5);
    settings->setSettingValue("patternCropScale", 150);
    EXPECT_FLOAT_EQ(pattern->cropSettings().scale, 150);
    EXPECT_TRUE(pattern->needsCustomGrainDefinition()) << "a crop makes the pattern cut its own tile";
    // The setting and the pattern's ratio are complements, so 0.25 becomes 1 - 0.25 = 0.75.
    // Copying the value straight across would turn the effect round.
    settings->setSettingValue("patternFillRatio", 0.25);
    EXPECT_FLOAT_EQ(pattern->ratio(), 0.75f);
    release(fill);
}

TEST_F(ToolSettingsModel, GradientPatternsGetTheirKeyAndRotationsReadBackWithinAHalfTurn) {
    EnginePreset* fill = load(Pattern::defaultPath());
    auto turned = Pattern::patternWithPropertyList({{"type", Value("pattern")}, {"gradient", Value("linear")},
                                                    {"rotation", Value(270)}});
    auto withPreset = ToolSettings::settingsForTool(turned, fill);
    ASSERT_NE(withPreset, nullptr);
    // One unit is a quarter turn, so 270° would be 3, outside the range of -1 to 1. Taking off a
    // full turn of 4 units leaves -1, the same direction.
    EXPECT_NEAR(*withPreset->valueOf("fillRotation"), -1.0, 1e-5) << "3π/2 reads back as −1, not 3";
    // The preset is bound to another pattern's set further down; unbinding keeps this set from
    // writing to it in the meantime.
    withPreset->setEngineTool(nullptr);

    auto pattern = Pattern::patternWithPropertyList({{"type", Value("pattern")}, {"gradient", Value("linear")},
                                                     {"opacity", Value(0.7)}});
    // With no preset to read, the values have to come from the pattern itself. The flag allows the
    // set to be created all the same.
    auto settings = ToolSettings::settingsForTool(pattern, nullptr, true);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->identifier(), pattern->identifier())
        << "a gradient pattern's set made without a preset still has its pattern's key";
    EXPECT_EQ(settings->settings().size(), 21u);
    EXPECT_NEAR(*settings->valueOf("fillOpacity"), 0.7, 1e-6) << "and values from the pattern, not empty ones";
    EXPECT_NEAR(*settings->valueOf("opacity"), 0.7, 1e-6);
    ASSERT_TRUE(save());

    // A set stored before the newer options existed gains them, from the preset.
    auto second = Pattern::patternWithPropertyList({{"type", Value("pattern")}, {"gradient", Value("radial")}});
    auto older = ToolSettings::settingsForTool(second, nullptr, true);
    // Imitates an older set by deleting three of the 21 settings, one each for the fill, the crop
    // and the switches. Saving and restarting below makes sure that the shortened set is what gets
    // loaded.
    for (const char* id : {"fillRotation", "patternCropBlur", "fillDarkenEdges"})
        CoreDataManager::sharedManager().persistentContext()->deleteObject(older->settingWithIdentifier(id));
    ASSERT_TRUE(save());
    restartStore();
    // The order inside this call matters. The first pattern above turned this same preset, so a
    // missing rotation read from it before the new pattern's own 0 was pushed would come back as
    // -1.
    auto upgraded = ToolSettings::settingsForTool(second, fill);
    ASSERT_NE(upgraded, nullptr);
    EXPECT_EQ(upgraded->settings().size(), 21u);
    EXPECT_NEAR(*upgraded->valueOf("fillRotation"), 0.0, 1e-6)
        << "the pattern's rotation (0) was pushed before the missing setting read the preset";
    release(fill);
}

// Each setting changes the painted pixels measurably on a real canvas: the stroke with the
// low value against the stroke with the high value.
struct PaintedCase {
    // Also becomes the suffix of the generated test's name, so it has to be unique and made of
    // letters, digits and underscores.
    const char* name;
    const char* preset;
    const char* setting;
    double low, high;
    // Set where the effect depends on colour lying beneath the paint, as with a blending mode.
    bool overBackdrop;
    // What must grow from low to high (null: only a difference).
    double (*grows)(const LayerStats&);
    // Compare what the screen shows while the paint is still wet, not the dried layer.
    bool wet = false;
};

// These two pick a single figure out of the layer's statistics, in the form of function that the
// grows field can point to.
double paintedPixels(const LayerStats& s) { return s.painted; }
double meanAlpha(const LayerStats& s) { return s.meanAlpha; }

class ToolSettingsPaint : public ToolSettingsModel, public ::testing::WithParamInterface<PaintedCase> {};

// Both strokes share the tool, the stored set and the random seed, so the chosen setting is the
// one thing that differs between them. Any change in the pixels can then be put down to it.
TEST_P(ToolSettingsPaint, TheSettingChangesThePaintedPixels) {
    const PaintedCase& c = GetParam();
    auto tool = brushTool(c.preset);
    std::vector<uint8_t> backdrop(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < backdrop.size(); i += 4) {
        // An opaque colour, four bytes to a pixel, with three unequal channels, so that a mode
        // acting on the channels separately has something to show.
        backdrop[i] = 40, backdrop[i + 1] = 170, backdrop[i + 2] = 90, backdrop[i + 3] = 255;
    }
    // Each call loads its own preset, but the set belongs to the tool and is found again the
    // second time, still holding the low value until the high one replaces it.
    auto strokeWith = [&](double value) {
        EnginePreset* preset = load(c.preset);
        auto settings = ToolSettings::settingsForTool(tool, preset);
        settings->setSettingValue(c.setting, value);
        // Holding the seed and then setting it gives both strokes the same random sequence.
        // Without this, the brush's scatter alone could pass the difference check. The hold is
        // lifted after painting so that later tests are not affected.
        brushRandomHoldSeed(true);
        brushRandomSeed(7);
        auto pixels = paint(preset, c.overBackdrop ? &backdrop : nullptr, c.wet);
        brushRandomHoldSeed(false);
        // The set stays in the store after this call. It has to let go of the preset before the
        // release, or the next change of a setting would write to a freed preset.
        settings->setEngineTool(nullptr);
        release(preset);
        return pixels;
    };
    const auto low = strokeWith(c.low), high = strokeWith(c.high);
    double difference = 0;
    // Adds up the changes of all four channels and divides by the number of pixels. A change of 2
    // levels in one channel on a quarter of the pixels gives 0.5, which is still too little to
    // pass.
    for (size_t i = 0; i < low.size(); ++i) difference += std::abs(int(low[i]) - int(high[i]));
    difference /= double(low.size() / 4);
    EXPECT_GT(difference, 0.5) << c.name << ": mean change per pixel " << difference;
    // Where a direction is promised, the high stroke has to exceed the low one by more than a
    // fifth: a mean alpha of 50 needs over 60.
    if (c.grows) EXPECT_GT(c.grows(statsOf(high)), c.grows(statsOf(low)) * 1.2) << c.name;
}

// The values follow the field order of PaintedCase. Rows with a null measure promise a visible
// change but no direction, and the watercolour contrast appears twice, wet and dried, because
// those are two separate results. The function at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Settings, ToolSettingsPaint,
    ::testing::Values(PaintedCase{"size", "xmls/pen.01.xml", "size", 0.1, 0.9, false, paintedPixels},
                      PaintedCase{"opacity", "xmls/pastel.01.xml", "opacity", 0.2, 1.0, false, meanAlpha},
                      PaintedCase{"texture", "xmls/pastel.01.xml", "texture", 0.0, 1.0, false, nullptr},
                      PaintedCase{"texture_pencil", "xmls/pencil.01.xml", "texture", 0.0, 1.0, false, nullptr},
                      // The wash's coverage hardens while it is wet: its thin parts thin out.
                      PaintedCase{"contrast", "xmls/watercolor.06.xml", "contrast", 0.0, 1.0, false, nullptr, true},
                      // And so does the dried wash: the contrast stays once the paint dries.
                      PaintedCase{"contrast_dried", "xmls/watercolor.06.xml", "contrast", 0.0, 1.0, false, nullptr},
                      // The paper texture bites deeper into a plain textured brush.
                      PaintedCase{"contrast_pencil", "xmls/pencil.01.xml", "contrast", 0.0, 1.0, false, nullptr},
                      PaintedCase{"blend", "xmls/marker.01.xml", "compositingMode", 0, 11, true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumigra::testing
