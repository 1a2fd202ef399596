/*
 * Lets a stroke take up colour from the canvas colour map and leave its own there. Picking up
 * shifts mixedColor towards the map's samples, while writes pass through a ring in the brush and
 * reach the map some entries later. mixingStart resets both directions before a stroke, and
 * flushColorWrites paints what the ring still holds.
 */
#include "engine/brushes/BrushInternal.h"

#include <algorithm>
#include <cstring>

namespace brush_detail {

bool mixingActive(const Brush& brush)
{
    return brush.mixing.mixEnable && brushColorMapBlending(brush.canvas());
}

void mixingStart(Brush& brush)
{
    BrushMixing& m = brush.mixing;
    for (int i = 0; i < 3; ++i) m.mixedColor[i] = m.mixWithTransparency ? 1.0f : brush.color[i];
    m.mixedColor[3] = brush.color[3];
    std::memcpy(m.pickedColor, m.mixedColor, sizeof m.pickedColor);
    m.pickCountdown = 0;
    m.mixDistance = 0;
    m.firstPick = m.mixWithTransparency;
    m.ringStart = m.ringCount = 0;
}

void pickUpColor(Brush& brush, float x, float y, float scale)
{
    BrushMixing& m = brush.mixing;
    // The countdown starts at zero, so the first call samples and later ones do so once in
    // mixPeriod calls.
    m.pickCountdown -= 1;
    if (m.pickCountdown > 0) return;
    m.pickCountdown = m.mixPeriod;
    float p[4];
    brushColorMapSample(brush.canvas(), x * scale, y * scale, p);
    // A negative first component means the map gave no colour; zero alpha then sends the blend
    // below to its fading branches.
    if (p[0] < 0) {
        p[0] = m.mixedColor[0];
        p[1] = m.mixedColor[1];
        p[2] = m.mixedColor[2];
        p[3] = 0;
    }
    std::memcpy(m.pickedColor, p, sizeof m.pickedColor);
    if (m.firstPick) {
        m.firstPick = 0;
        m.mixedColor[0] = p[0];
        m.mixedColor[1] = p[1];
        m.mixedColor[2] = p[2];
        m.mixedColor[3] = brush.color[3];
        return;
    }
    // For a sample with zero alpha k is the full mixRateOut, and the mixed colour drifts back to
    // white or to the brush's colour.
    const float k = (1 - p[3]) * m.mixRateOut;
    for (int i = 0; i < 3; ++i) {
        if (p[3] > 0)
            m.mixedColor[i] = m.mixedColor[i] * (1 - m.mixRateIn) + p[i] * m.mixRateIn;
        else if (m.mixWithTransparency)
            m.mixedColor[i] = m.mixedColor[i] * (1 - k) + k;
        else
            m.mixedColor[i] = m.mixedColor[i] * (1 - k) + brush.color[i] * k;
    }
}

namespace {

void paintEntry(Brush& brush, int slot)
{
    BrushMixing& m = brush.mixing;
    brushColorMapMix(brush.canvas(), m.ringColors[slot].data(), 0, m.ringPositions[slot][0], m.ringPositions[slot][1],
                     m.ringSizes[slot] * m.mixStampScale);
}

}  // namespace

void queueColorWrite(Brush& brush, const float color[4], float x, float y, float size)
{
    BrushMixing& m = brush.mixing;
    // The ring has a fixed number of slots; a longer delay from a preset would overrun it.
    const int delay = std::clamp(m.mixWriteDelay, 0, kBrushMixRingSlots - 1);
    const int slot = (m.ringStart + m.ringCount) % kBrushMixRingSlots;
    m.ringSizes[slot] = size;
    std::memcpy(m.ringColors[slot].data(), color, 4 * sizeof(float));
    m.ringPositions[slot] = {x, y};
    const int before = m.ringCount;
    m.ringCount += 1;
    // With a delay of 2 the third entry pushes out the first; with 0 an entry is painted as soon
    // as it is queued.
    if (before >= delay) {
        paintEntry(brush, m.ringStart);
        m.ringStart = (m.ringStart + 1) % kBrushMixRingSlots;
        m.ringCount -= 1;
    }
}

void flushColorWrites(Brush& brush)
{
    BrushMixing& m = brush.mixing;
    // Oldest first, so overlapping writes land in the order they were queued.
    for (int i = 0; i < m.ringCount; ++i) paintEntry(brush, (m.ringStart + i) % kBrushMixRingSlots);
    m.ringStart = m.ringCount = 0;
}

}  // namespace brush_detail
