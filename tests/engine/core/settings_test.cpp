/*
 * Pins the parameters a new canvas starts with and how they behave when set, read back, replaced
 * or never set. Parameters are reached by name through one getter and setter for each type, and
 * all of them belong to a single canvas. Every test creates and destroys its own canvas, so a
 * value changed in one cannot reach the next.
 */
#include "engine/canvas/EngineCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class Settings : public ::testing::Test {
protected:
    void SetUp() override { canvas = canvasCreate(-1, -1, 0, 0, 0, 0, nullptr, nullptr, 1); }
    void TearDown() override { canvasDestroy(canvas); }
    EngineCanvas* canvas = nullptr;
};

TEST_F(Settings, DefaultsByName) {
    struct Flag {
        const char* name;
        bool value;
    };
    for (const Flag& f : {Flag{"UndoDiscreteGesturesEnabled", true}, Flag{"UndoContinuousGesturesEnabled", false},
                          Flag{"SlopedGridEnabled", false}, Flag{"AutoStraightLineEnabled", true},
                          Flag{"PressureEnabled", true}, Flag{"CursorEnabled", true}, Flag{"FloodAnimationEnabled", true},
                          Flag{"PT1Adaptive", true}, Flag{"ToolAutocomplete", true},
                          Flag{"DeferredStrokeDrawsEnabled", true}})
        EXPECT_EQ(canvasGetBoolParameter(canvas, f.name), f.value) << f.name;
    EXPECT_EQ(canvasGetIntParameter(canvas, "GestureRecognizerRecognitionLimit"), 2);

    struct Number {
        const char* name;
        float value;
    };
    // The comparison below is exact, so a default has to be the very same float as the literal
    // here; one that is merely close fails.
    for (const Number& n :
         {Number{"Snap", 0.02f}, Number{"SnapMargin", 0.025f}, Number{"Margin", 200}, Number{"SnapAngle", 3},
          Number{"FingerTolerance", 0}, Number{"StylusTolerance", 5}, Number{"LongPressDelay", 0.5f},
          Number{"LongPressOffsetX", 0}, Number{"LongPressOffsetY", -40}, Number{"EnableUndoGesturesDelay", 0.3f},
          Number{"MoveDelay", 0.3f}, Number{"PinchInDelay", 0.1f}, Number{"AngleLimit", 5},
          Number{"AngleLimitAfterPinch", 5}, Number{"AngleThreshold", 10}, Number{"MinScale", 1}, Number{"MaxScale", 6},
          Number{"MinInteractiveScale", 0.5f}, Number{"MaxInteractiveScale", 9}, Number{"ScaleLimitAfterRotation", 1.5f},
          Number{"AutoStraightLineDelay", 0.5f}, Number{"AutoStraightLineTolerance", 3},
          Number{"StraightLineTolerance", 5}, Number{"SoundVolume", 1}, Number{"SoundMinimumVelocity", 500},
          Number{"SoundMaximumVelocity", 3000}, Number{"MinimumPressure", 0.1f}, Number{"DisableHoverGestureDelay", 0.3f},
          Number{"PT1MinTimeConstant", 0.03f}, Number{"PT1MaxTimeConstant", 0.4f}, Number{"PT1MinSpeed", 0},
          Number{"PT1MaxSpeed", 1000}})
        EXPECT_EQ(canvasGetFloatParameter(canvas, n.name), n.value) << n.name;
    EXPECT_EQ(canvasGetStringParameter(canvas, "BackgroundTexturePath"), nullptr);
    EXPECT_STREQ(canvasGetStringParameter(canvas, "PatternRectangleColor"), "#ff000000");
    // The count is that of the names above: 10 flags, 1 integer, 32 floats and 2 strings. A
    // default of zero, false or null reads just like a name that was never set, so only the count
    // notices when such an entry is missing. A new default needs a row above and a higher count
    // here.
    EXPECT_EQ(mapCount(canvas->settings), 45);
}

TEST_F(Settings, EachTypeReadsBackAndUnsetNamesReadZero) {
    canvasSetFloatParameter(canvas, "StylusTolerance", 12);
    EXPECT_EQ(canvasGetFloatParameter(canvas, "StylusTolerance"), 12.f);
    canvasSetIntParameter(canvas, "GestureRecognizerRecognitionLimit", -3);
    EXPECT_EQ(canvasGetIntParameter(canvas, "GestureRecognizerRecognitionLimit"), -3);
    // 0x100 is 256: not zero as an integer, but its lowest eight bits are, so the flag reads
    // false. It also shows that the integer setter and the boolean getter reach the same entry.
    canvasSetIntParameter(canvas, "CursorEnabled", 0x100);  // booleans are the low byte
    EXPECT_FALSE(canvasGetBoolParameter(canvas, "CursorEnabled"));

    // An unset name is no error in any of the four types, so a caller cannot tell it from a stored
    // zero, false or null.
    EXPECT_EQ(canvasGetIntParameter(canvas, "NeverSet"), 0);
    EXPECT_FALSE(canvasGetBoolParameter(canvas, "NeverSet"));
    EXPECT_EQ(canvasGetFloatParameter(canvas, "NeverSet"), 0.f);
    EXPECT_EQ(canvasGetStringParameter(canvas, "NeverSet"), nullptr);
}

TEST_F(Settings, StringsAreCopiedAndKeptWhenUnchanged) {
    std::string path = "papers/grain.png";
    canvasSetStringParameter(canvas, "BackgroundTexturePath", path.c_str());
    const char* stored = canvasGetStringParameter(canvas, "BackgroundTexturePath");
    ASSERT_NE(stored, path.c_str());
    // Overwriting the caller's buffer would show through if the canvas had kept the pointer.
    path[0] = 'X';
    EXPECT_STREQ(stored, "papers/grain.png");
    // The literal has another address than path, so it is the text that is compared. A pointer
    // handed out earlier stays good when the same text is set again.
    canvasSetStringParameter(canvas, "BackgroundTexturePath", "papers/grain.png");
    EXPECT_EQ(canvasGetStringParameter(canvas, "BackgroundTexturePath"), stored) << "the same text keeps the same copy";
    canvasSetStringParameter(canvas, "BackgroundTexturePath", nullptr);
    EXPECT_EQ(canvasGetStringParameter(canvas, "BackgroundTexturePath"), nullptr);
}

}  // namespace
