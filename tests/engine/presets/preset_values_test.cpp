/*
 * Feeds preset text to the value readers and compares what comes back with fixed tables. Numbers,
 * booleans, colon-separated texture lists and enumeration words each have their own test. Much of
 * the weight lies on odd input: trailing letters, wrong case, empty or null text and numbers too
 * large for an integer. The tests share no state, so they can run in any order.
 */
#include "engine/presets/PresetValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using E = PresetEnumeration;

TEST(PresetValues, NumbersReadLikeScanfAndFallBackToZero)
{
    // One text goes through three readers, which may disagree: "4e1" is 40 as a float, 4 as an
    // integer because that read stops at the "e", and 40 when the float is read first and then
    // truncated.
    struct Case {
        const char* text;
        float asFloat;
        int32_t asInt;
        int32_t truncated;
    };
    const Case cases[] = {
        {"1.5", 1.5f, 1, 1},         {"  -2.75", -2.75f, -2, -2}, {"+3", 3.0f, 3, 3},
        {"4e1", 40.0f, 4, 40},       {"7px", 7.0f, 7, 7},         {"abc", 0.0f, 0, 0},
        {"", 0.0f, 0, 0},            {"-0.9", -0.9f, 0, 0},       {".5", 0.5f, 0, 0},
        {"99999999999", 1e11f, 2147483647, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(presetReadFloat(c.text), c.asFloat);
        EXPECT_EQ(presetReadInt(c.text), c.asInt);
        EXPECT_EQ(presetReadTruncatedFloat(c.text), c.truncated);
    }
    // Kept out of the table because NaN equals nothing, itself included, so a float comparison
    // there could not pass.
    EXPECT_EQ(presetReadTruncatedFloat("nan"), 0);
}

TEST(PresetValues, BooleansAreFalseOnlyForTheWordFalse)
{
    EXPECT_FALSE(presetReadBool("false"));
    // "0", the empty text and other capitalisations all count as true; the match is exact.
    for (const char* text : {"true", "0", "no", "", "FALSE", "False"})
        EXPECT_TRUE(presetReadBool(text)) << text;
}

TEST(PresetValues, TextureListsSplitAtColons)
{
    EXPECT_EQ(presetSplitTextureList("a.png:b.png"), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(presetSplitTextureList("grains/Perlin Hard Light.png"),
              (std::vector<std::string>{"grains/Perlin Hard Light.png"}));
    EXPECT_TRUE(presetSplitTextureList(nullptr).empty());
}

TEST(PresetValues, EnumerationsAndTheirFallbacks)
{
    struct Case {
        E enumeration;
        const char* word;
        int32_t value;
    };
    // A word has meaning only within its enumeration: "overlay" is 0 for LayerMode but 1 for
    // GrainMode. Case matters too: "normal" gives 7 where "Normal" gives 0.
    const Case cases[] = {
        {E::LayerMode, "auto", 5},          {E::LayerMode, "darken", 4},
        {E::LayerMode, "overlay", 0},       {E::GrainMode, "overlay", 1},
        {E::GrainMode, "color", 1},         {E::GrainMode, "softlightLegacy", 4},
        {E::GrainMode, "normal", 7},        {E::GrainMode, "Normal", 0},
        {E::Wet, "dryauto", 3},             {E::Wet, "false", 0},
        {E::Wet, "yes", 1},                 {E::Selection, "cut", 2},
        {E::Selection, "draw", 0},          {E::AlphaDynamic, "brush1", 3},
        {E::AlphaDynamic, "x", 0},          {E::DualAlphaMode, "blendmultiplyalphalocked", 10},
        {E::DualAlphaMode, "wetPL", 8},     {E::DualAlphaMode, "none", 0},
        {E::TextureMode, "darken", 0},      {E::TextureMode, "heightPLSubstract", 20},
        {E::TextureMode, "normal", 21},     {E::TextureSpace, "true", 1},
        {E::TextureSpace, "random", 2},     {E::TextureSpace, "canvas", 0},
        {E::Jitter, "sawtooth", 1},         {E::Jitter, "random", 2},
        {E::Autocolor, "main", 2},          {E::Autocolor, "off", 0},
        {E::Curve, "gamma", 0},             {E::Curve, "scurve", 1},
        {E::PressureMode, "multiply", 1},   {E::PressureMode, "add", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(presetReadEnumeration(c.enumeration, c.word), c.value) << c.word;
}

} // namespace
