/*
 * Gives the stamps of a stroke offsets in size, position and colour that ease from one random
 * value to the next. For a stamp, jitterWeights moves the brush's jitter state on as far as its
 * phase demands and returns two weights, with which the caller blends the state's Previous and
 * Next values. The draws share one random sequence, so their number and order decide what a seeded
 * stroke looks like. The conversions at the end let colour offsets be applied as hue, saturation
 * and lightness.
 */
#include "engine/brushes/BrushInternal.h"
#include "engine/brushes/BrushRandom.h"

#include <algorithm>
#include <cmath>

namespace brush_detail {

int64_t drawValue(Brush& brush)
{
    brush.lastRandom = brushRandomNext();
    return brush.lastRandom;
}

// Both ends can come up: a drawn value of 1501 leaves 500 after the modulo, so u is 0.5 and the
// result lies midway.
float drawUniform(Brush& brush, float low, float high)
{
    return low + (high - low) * brushUnitFromValue(drawValue(brush));
}

bool colorJitterActive(float hue, float saturation, float luminosity)
{
    return std::fabs(hue) >= 1e-5f || std::fabs(saturation) >= 1e-5f || std::fabs(luminosity) >= 1e-5f;
}

bool jitterActive(const Brush& brush)
{
    return std::fabs(brush.sizeJitter) >= 1e-5f || std::fabs(brush.positionJitter) >= 1e-5f ||
           colorJitterActive(brush.colorHueJitter, brush.colorSaturationJitter, brush.colorLuminosityJitter);
}

namespace {

float drawPositionJitter(Brush& brush) { return drawUniform(brush, -brush.positionJitter / 2, brush.positionJitter / 2); }
// Jitter can shrink a stamp but not enlarge it: 0.3 gives factors from 0.7 to 1.
float drawSizeJitter(Brush& brush) { return drawUniform(brush, 1 - brush.sizeJitter, 1); }
float drawHue(Brush& brush) { return drawUniform(brush, -180 * brush.colorHueJitter, 180 * brush.colorHueJitter); }
float drawSaturation(Brush& brush)
{
    return drawUniform(brush, -brush.colorSaturationJitter, brush.colorSaturationJitter);
}
float drawLightness(Brush& brush)
{
    return drawUniform(brush, -brush.colorLuminosityJitter, brush.colorLuminosityJitter);
}

void drawPeriod(Brush& brush)
{
    brush.jitter.period = brush.jittersFlow;
    // A flow of 100 with variance 0.2 gives periods from 80 to 120. Without variance no random
    // value is used up.
    if (brush.jittersFlowVariance > 0)
        brush.jitter.period +=
            brush.jittersFlow * drawUniform(brush, -brush.jittersFlowVariance, brush.jittersFlowVariance);
}

void drawNextColor(Brush& brush)
{
    BrushJitterState& j = brush.jitter;
    j.hueNext = drawHue(brush);
    j.saturationNext = drawSaturation(brush);
    j.lightnessNext = drawLightness(brush);
}

void drawPreviousColor(Brush& brush)
{
    BrushJitterState& j = brush.jitter;
    j.huePrevious = drawHue(brush);
    j.saturationPrevious = drawSaturation(brush);
    j.lightnessPrevious = drawLightness(brush);
}

void restart(Brush& brush)
{
    BrushJitterState& j = brush.jitter;
    drawPeriod(brush);
    j.positionXPrevious = drawPositionJitter(brush);
    j.positionXNext = drawPositionJitter(brush);
    j.positionYPrevious = drawPositionJitter(brush);
    j.positionYNext = drawPositionJitter(brush);
    j.sizePrevious = drawSizeJitter(brush);
    j.sizeNext = drawSizeJitter(brush);
    // Equal ends make the weights irrelevant, so the colour holds for the whole first period.
    if (brush.colorJitterMode == 2) {
        // One hue draw, then the held saturation and lightness.
        j.hueNext = j.huePrevious = drawHue(brush);
        j.saturationNext = j.saturationPrevious = drawSaturation(brush);
        j.lightnessNext = j.lightnessPrevious = drawLightness(brush);
    } else {
        drawPreviousColor(brush);
        drawNextColor(brush);
    }
}

// The old target becomes the new start, so position and size go on without a jump where one period
// meets the next.
void advance(Brush& brush)
{
    BrushJitterState& j = brush.jitter;
    j.positionXPrevious = j.positionXNext;
    j.positionXNext = drawPositionJitter(brush);
    j.positionYPrevious = j.positionYNext;
    j.positionYNext = drawPositionJitter(brush);
    j.sizePrevious = j.sizeNext;
    j.sizeNext = drawSizeJitter(brush);
    switch (brush.colorJitterMode) {
    case 0:
        j.huePrevious = j.hueNext;
        j.saturationPrevious = j.saturationNext;
        j.lightnessPrevious = j.lightnessNext;
        drawNextColor(brush);
        break;
    // Both ends are fresh, so the colour jumps at the boundary and then eases. Next is drawn
    // before Previous, the reverse of restart.
    case 1:
        drawNextColor(brush);
        drawPreviousColor(brush);
        break;
    // One new offset serves as both ends: constant within a period, changed at its end.
    default:
        drawNextColor(brush);
        j.huePrevious = j.hueNext;
        j.saturationPrevious = j.saturationNext;
        j.lightnessPrevious = j.lightnessNext;
        break;
    }
}

}  // namespace

void jitterWeights(Brush& brush, float& w0, float& w1)
{
    w0 = 1;
    w1 = 0;
    if (!jitterActive(brush)) return;
    BrushJitterState& j = brush.jitter;
    // The first stamp takes the Previous values in full.
    if (j.restart) {
        j.restart = 0;
        restart(brush);
        return;
    }
    // Without a period there is nothing to ease over: new values for each stamp, and no division
    // by zero below.
    if (j.period <= 0) {
        advance(brush);
        return;
    }
    const bool passed = j.phase > j.period;
    // A long step may pass several periods. Phase 25 with period 10 advances twice and leaves 5.
    while (j.phase > j.period) {
        j.phase -= j.period;
        advance(brush);
    }
    const float f = j.phase / j.period;
    // Two parabolas that start and end level: f = 0.25 gives 0.125, f = 0.75 gives 0.875.
    w1 = f < 0.5f ? 2 * f * f : 1 - 2 * (1 - f) * (1 - f);
    w0 = 1 - w1;
    // Drawn after the weights, which still belong to the old period.
    if (passed) drawPeriod(brush);
}

void jitteredColor(const float color[4], float hueOffset, float saturationOffset, float lightnessOffset, float out[4])
{
    float hsl[3];
    colorRGBToHSL(color, hsl);
    // Hue wraps instead of clamping: 350 with an offset of 30 becomes 740, then 20. The added 360
    // keeps offsets down to -360 from going negative.
    hsl[0] = std::fmod(hsl[0] + 360 + hueOffset, 360.0f);
    hsl[1] = std::clamp(hsl[1] + saturationOffset, 0.0f, 1.0f);
    hsl[2] = std::clamp(hsl[2] + lightnessOffset, 0.0f, 1.0f);
    colorHSLToRGB(hsl, out);
    out[3] = color[3];
}

}  // namespace brush_detail

void colorRGBToHSL(const float rgb[3], float hsl[3])
{
    const float r = rgb[0], g = rgb[1], b = rgb[2];
    const float maximum = std::max({r, g, b}), minimum = std::min({r, g, b});
    const float delta = maximum - minimum;
    const float l = (maximum + minimum) / 2;
    float h = 0, s = 0;
    // A near grey keeps hue and saturation 0, as dividing by so small a delta would give noise.
    if (delta >= 1e-5f) {
        if (maximum == r)
            h = std::fmod((g - b) / delta, 6.0f);
        else if (maximum == g)
            h = (b - r) / delta + 2;
        else
            h = (r - g) / delta + 4;
        h *= 60;
        // fmod keeps the sign: (1, 0, 0.5) gives -0.5, then -30, then 330.
        if (h < 0) h += 360;
        const float denominator = 1 - std::fabs(2 * l - 1);
        s = denominator > 1e-6f ? delta / denominator : 0;
    }
    hsl[0] = h;
    hsl[1] = s;
    hsl[2] = l;
}

void colorHSLToRGB(const float hsl[3], float rgb[3])
{
    const float h = hsl[0], s = hsl[1], l = hsl[2];
    // Hue 330, saturation 1, lightness 0.5 give c = 1, x = 0.5, m = 0, and so (1, 0, 0.5) again.
    const float c = (1 - std::fabs(2 * l - 1)) * s;
    const float x = c * (1 - std::fabs(std::fmod(h / 60, 2.0f) - 1));
    const float m = l - c / 2;
    float r = 0, g = 0, b = 0;
    if (h < 0 || h >= 360) {
        r = g = b = 0;  // outside the circle: grey
    } else if (h < 60) {
        r = c, g = x;
    } else if (h < 120) {
        r = x, g = c;
    } else if (h < 180) {
        g = c, b = x;
    } else if (h < 240) {
        g = x, b = c;
    } else if (h < 300) {
        r = x, b = c;
    } else {
        r = c, b = x;
    }
    rgb[0] = r + m;
    rgb[1] = g + m;
    rgb[2] = b + m;
}
