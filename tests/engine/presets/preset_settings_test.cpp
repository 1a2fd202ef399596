/*
 * Moves the settings of presets read from short XML documents and checks both the fields they
 * store and what the getters report. The sliders take positions from 0 to 1, which the setters
 * turn into factors on the values as read, and the getters have to undo that mapping. Where a
 * Speed drives a property, the setter must rescale the Speed's curve along with the brush, so the
 * tests look at both.
 */
#include "PresetTestSupport.h"

#include "engine/brushes/Brush.h"
#include "engine/elements/Speed.h"
#include "engine/presets/PresetKinds.h"
#include "engine/presets/PresetSettings.h"

#include <gtest/gtest.h>

namespace lumigra::testing {
namespace {

using PresetSettings = PresetFixture;

TEST_F(PresetSettings, SizeRescalesWidthSpeedsAgainstTheValuesAsRead)
{
    EnginePreset* preset = read(R"(<r><Brush id="b" brushWidth="10"/>
        <Speed object="b" key="brushWidth" fromValue="2" toValue="10" startValue="1"/></r>)");
    // at() throws if the Speed was dropped while reading, where operator[] would read past an
    // empty list.
    Speed* speed = preset->animatedProperties.at(0).speed;
    presetSetSize(preset, 0.5f); // x = 0.2 + 0.5 × 4.8 = 2.6
    EXPECT_FLOAT_EQ(speed->settings.speedCurve.toValue, 26.0f);
    EXPECT_FLOAT_EQ(speed->settings.speedCurve.fromValue, 5.2f);
    // The brush's own width follows the Speed's startValue, 1 × 2.6, while the tap width follows
    // the 10 it was read with: 10 × 2.6 = 26.
    EXPECT_FLOAT_EQ(brushGetWidth(presetBrushAsBrush(*preset)), 2.6f);
    EXPECT_FLOAT_EQ(presetBrushAsBrush(*preset)->tap.width, 26.0f);
    // The way back: (2.6 − 0.2) / 4.8 = 0.5.
    EXPECT_NEAR(presetGetSize(preset), 0.5f, 1e-6f);
    presetSetSize(preset, 0.5f); // repeated moves never accumulate
    EXPECT_FLOAT_EQ(speed->settings.speedCurve.toValue, 26.0f);
    release(preset);
}

// The opacity slider must read back what it set, also for the ordinary case of a
// "color.a" Speed whose fromValue was left at its default 0.
TEST_F(PresetSettings, OpacityReadsBackWhatWasSet)
{
    EnginePreset* preset = read(R"(<r><Brush id="b" color.a="0.8"/>
        <Speed object="b" key="color.a" toValue="0.8"/></r>)");
    Speed* speed = preset->animatedProperties.at(0).speed;
    presetSetOpacity(preset, 1.0f); // f = 1 / 0.8
    EXPECT_FLOAT_EQ(speed->settings.speedCurve.toValue, 1.0f);
    // The 0 comes before 0.25 on purpose: a setter that multiplied the current value would never
    // get away from 0 again.
    for (float value : {1.0f, 0.5f, 0.0f, 0.25f}) {
        presetSetOpacity(preset, value);
        EXPECT_NEAR(presetGetOpacity(preset), value, 1e-5f) << value;
        // The percentage starts at 10, not at 0: position 0 shows 10, 0.5 shows 55 and 1 shows
        // 100.
        EXPECT_NEAR(presetGetOpacityPercent(preset), (0.1f + value * 0.9f) * 100.0f, 1e-3f) << value;
    }
    release(preset);

    // With alphaDynamicSetting="layer" the slider acts on the layer's opacity. Position 0.5 is
    // stored as 0.505, so the field must not be read as the slider's position.
    EnginePreset* layer = read(R"(<r><Preset alphaDynamicSetting="layer"/><Brush/></r>)");
    presetSetOpacity(layer, 0.5f);
    EXPECT_FLOAT_EQ(layer->layerOpacity, 0.505f);
    EXPECT_NEAR(presetGetOpacity(layer), 0.5f, 1e-6f);
    release(layer);

    // Without a Speed there is no curve to rescale: the value goes straight into the colour's
    // alpha, for taps as well.
    EnginePreset* plain = read(R"(<Brush color.a="0.3"/>)");
    presetSetOpacity(plain, 0.7f);
    EXPECT_FLOAT_EQ(presetGetOpacity(plain), 0.7f);
    EXPECT_FLOAT_EQ(presetBrushAsBrush(*plain)->tap.color[3], 0.7f);
    release(plain);
}

TEST_F(PresetSettings, ScalesTipNameDarkenEdgesAndColourBlending)
{
    // The word "null" as a tip name means no name, so the getter returns a null pointer and not
    // the text.
    EnginePreset* preset = read(R"(<r><Preset tipName="null"/><Brush mixRateIn="0.3"/></r>)");
    EXPECT_EQ(presetGetTipName(preset), nullptr);

    // The scale is not a straight line: 100 % is stored as 3/7, about 0.43, where a line from 10
    // to 200 would give 90/190, about 0.47.
    const std::pair<float, float> percents[] = {{10, 0}, {200, 1}, {100, 3.0f / 7.0f}};
    for (const auto& [percent, stored] : percents) {
        presetSetGrainScalePercent(preset, percent);
        EXPECT_FLOAT_EQ(preset->grainScale, stored);
    }

    // Switched on first, so that switching off is tried on a preset that had its edges on.
    presetSetDarkenEdges(preset, true);
    presetSetDarkenEdges(preset, false);
    EXPECT_FALSE(preset->darkenEdges[0].noiseFile || preset->darkenEdges[1].noiseFile);
    EXPECT_FLOAT_EQ(preset->darkenEdges[0].size, 3.0f);
    EXPECT_FLOAT_EQ(preset->darkenEdges[1].size, 0.0f);

    presetSetColorBlending(preset, false);
    EXPECT_FALSE(presetGetColorBlending(preset));
    presetSetColorBlending(preset, true);
    // Switching blending off must not lose the rate from the document: switching it on again
    // brings back 0.3.
    EXPECT_FLOAT_EQ(presetBrushAsBrush(*preset)->mixing.mixRateIn, 0.3f);
    release(preset);
}

// One grain-image call serves both callers: it carries the inverted flag and refuses
// images whose sizes do not describe their pixels.
TEST_F(PresetSettings, GrainImagesAreCopiedAndCheckedAndNamesTakeOver)
{
    EnginePreset* preset = read(R"(<Brush/>)");
    // A 4 × 2 image with one byte for each pixel: 8 bytes in all, 4 to a row.
    std::vector<uint8_t> grey(4 * 2, 200);
    EngineImage* image = presetSetGrainImage(preset, 0, "custom", 4, 2, grey.data(), 8, 4, 0.5f, 3, true, true);
    ASSERT_NE(image, nullptr);
    // The caller's buffer is overwritten after the call. The image must still hold 200, which
    // proves that it has its own copy.
    grey.assign(grey.size(), 0);
    EXPECT_EQ(image->pixels, std::vector<uint8_t>(8, 200));
    EXPECT_EQ(image->mode, 3);
    EXPECT_TRUE(image->inverted);

    CapturedLog log;
    // Three refusals in turn: a slot that does not exist, a width of 0, and no pixels.
    EXPECT_EQ(presetSetGrainImage(preset, 3, "x", 4, 2, grey.data(), 8, 4, 1, 3, false, false), nullptr);
    EXPECT_EQ(presetSetGrainImage(preset, 0, "x", 0, 2, grey.data(), 8, 4, 1, 3, false, false), nullptr);
    EXPECT_EQ(presetSetGrainImage(preset, 0, "x", 4, 2, nullptr, 8, 4, 1, 3, false, false), nullptr);
    EXPECT_TRUE(log.contains("not used"));
    EXPECT_NE(preset->grains[0].image, nullptr); // a refused image leaves the old one

    presetSetGrain(preset, 0, "a.png:b.png", 2, true, false, 0.4f);
    EXPECT_EQ(preset->grains[0].image, nullptr);
    // Here the inverted flag is a bit added to the mode, whereas an image carries it in a field of
    // its own.
    EXPECT_EQ(preset->grains[0].mode, 2 | kGrainModeInverted);
    release(preset);
}

} // namespace
} // namespace lumigra::testing
