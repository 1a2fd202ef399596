/*
 * Transfers a preset's grain and fill settings to a layer. presetApplyLayerGrains goes through
 * three grain slots, while presetApplyFillPatterns writes only slot 0; both share the helpers for
 * image, power, mode and placement. The image or texture must be set before placeSlotZero, which
 * reads the pattern size back from the layer. Textures and random offsets come from std::rand, so
 * repeated calls can give different results.
 */
#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"
#include "engine/presets/PresetSettings.h"
#include "engine/presets/PresetStroke.h"
#include "engine/presets/PresetValues.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The inversion bit is masked out first, so an inverted coloured mode still counts as coloured.
bool isColored(int32_t mode) { return (mode & ~kGrainModeInverted) == kImageModeColored; }

// A remainder with the sign of the dividend; a zero divisor leaves the value.
int32_t remainderOf(int32_t value, int32_t divisor) { return divisor == 0 ? value : value % divisor; }

void applyPowerAndMode(EngineLayer* layer, int slot, int32_t mode, float factor, const float backgroundColor[4])
{
    // With a visible background the power is fixed at 1 and factor is ignored; of the mode only
    // colouredness and inversion survive.
    if (backgroundColor[3] > 0.0f) {
        layerSetGrainPower(layer, slot, 1.0f);
        // A two-colour pattern keeps its inversion: the colour and the background swap.
        layerSetGrainMode(layer, slot, (isColored(mode) ? kImageModeColored : 0) | (mode & kGrainModeInverted));
    } else {
        // Coloured patterns apply at full power; the factor counts only for the others.
        layerSetGrainPower(layer, slot, isColored(mode) ? 1.0f : factor);
        layerSetGrainMode(layer, slot, mode);
    }
}

void placeSlotZero(EnginePreset& preset, EngineLayer* layer, float scaleFactor, float rotation, bool randomOffset)
{
    float placement[4];
    layerGetGrainPlacement(layer, 0, placement);
    const float width = placement[2];
    const float height = placement[3];
    // Written as a negation so that a NaN size is rejected too.
    if (!(width > 0.0f && height > 0.0f))
        return;
    const float scaledWidth = scaleFactor * width;
    const float scaledHeight = scaleFactor * height;
    // Truncation can give 0, as for a scaled width of 0.6. Both branches below check for this,
    // because a remainder by zero is undefined.
    const int32_t wrapX = static_cast<int32_t>(scaledWidth);
    const int32_t wrapY = static_cast<int32_t>(scaledHeight);
    int32_t x = 0;
    int32_t y = 0;
    if (randomOffset) {
        x = wrapX > 0 ? std::rand() % wrapX : 0;
        y = wrapY > 0 ? std::rand() % wrapY : 0;
    } else {
        // The fixed offset follows from half the paper size, turned by the rotation in radians,
        // and is reduced to less than one pattern. For paper 1000 by 800, a scaled pattern of 300
        // by 200 and no rotation, x is 150 - 500 = -350, which leaves -50, and y is 400 - 100 =
        // 300, which leaves 100.
        const float s = std::sin(rotation);
        const float c = std::cos(rotation);
        const float paperWidth = preset.canvas != nullptr ? static_cast<float>(preset.canvas->paperWidth) : 0.0f;
        const float paperHeight = preset.canvas != nullptr ? static_cast<float>(preset.canvas->paperHeight) : 0.0f;
        x = remainderOf(static_cast<int32_t>(scaledWidth / 2 - c * paperWidth / 2 - s * paperHeight / 2), wrapX);
        y = remainderOf(static_cast<int32_t>(-s * paperWidth / 2 + c * paperHeight / 2 - scaledHeight / 2), wrapY);
    }
    layerSetGrainPlacement(layer, 0, static_cast<float>(x), static_cast<float>(y), scaledWidth, scaledHeight);
}

// The mode decides the pixel format, so the data must match it: four channels for a coloured
// image, one for the rest.
void setImage(EngineLayer* layer, int slot, const EngineImage& image)
{
    layerSetGrainImage(layer, slot, image.name.c_str(), image.width, image.height,
                       isColored(image.mode) ? GL_RGBA : GL_ALPHA, image.pixels.data(),
                       static_cast<float>(image.patternWidth), static_cast<float>(image.patternHeight));
}

} // namespace

void presetApplyLayerGrains(EnginePreset* preset, EngineLayer* layer)
{
    if (preset == nullptr || layer == nullptr)
        return;
    // layerGetGrainColor gives writable storage, so this copy sets the layer's colour directly.
    std::copy_n(preset->grainBackgroundColor, 4, layerGetGrainColor(layer));
    // Maps the setting linearly: 0 gives 0.25, 0.5 gives 1.125 and 1 gives 2.
    const float scaleFactor = (preset->grainScale * 175.0f + 25.0f) / 100.0f;
    float slotZeroRotation = preset->grainRotation;
    for (int slot = 0; slot < 3; ++slot) {
        const PresetGrainSlot& grain = preset->grains[slot];
        float rotation = preset->grainRotation;
        float factor = grain.factor;
        // An image wins over the texture list and brings its own ratio as factor; its rotation is
        // the fill's, not the grain's.
        if (grain.image) {
            setImage(layer, slot, *grain.image);
            rotation = preset->fillRotation;
            factor = grain.image->ratio;
        } else if (!grain.textures.empty()) {
            const std::string& name = grain.textures[static_cast<size_t>(std::rand()) % grain.textures.size()];
            layerSetGrainTexture(layer, slot, name.c_str());
            layerSetGrainScale(layer, slot, grain.gamma);
        } else {
            // A slot with neither source is skipped, leaving what the layer already has there.
            continue;
        }
        layerSetGrainRotation(layer, slot, rotation);
        applyPowerAndMode(layer, slot, grain.image ? grain.image->mode : grain.mode, factor,
                          preset->grainBackgroundColor);
        if (slot == 0)
            slotZeroRotation = rotation;
    }
    // Only slot 0 is placed, using the rotation its source chose in the loop.
    if (preset->grains[0].image || !preset->grains[0].textures.empty())
        placeSlotZero(*preset, layer, scaleFactor, slotZeroRotation, preset->grains[0].randomOffset);
}

void presetApplyFillPatterns(EnginePreset* preset, EngineLayer* layer)
{
    if (preset == nullptr || layer == nullptr)
        return;
    // Only red, green and blue are written; the layer's alpha is left alone and the fill opacity
    // is set separately below.
    float* color = layerGetColor(layer);
    color[0] = preset->color[0];
    color[1] = preset->color[1];
    color[2] = preset->color[2];
    // A mode already set on the layer is kept; only 0 is replaced by the preset's stroke mode.
    if (layerGetCompositingMode(layer) == 0)
        layerSetCompositingMode(layer, static_cast<uint32_t>(presetGetStrokeCompositingMode(preset)));
    layerSetOpacity(layer, preset->fillOpacity);
    std::copy_n(preset->fillBackgroundColor, 4, layerGetGrainColor(layer));
    const float scaleFactor = (preset->fillScale * 175.0f + 25.0f) / 100.0f;
    for (const EngineImage& pattern : preset->fillPatterns) {
        // A pattern without pixels is taken as a list of texture names, from which one is drawn at
        // random; an empty list skips the pattern.
        if (!pattern.pixels.empty()) {
            setImage(layer, 0, pattern);
        } else {
            const std::vector<std::string> names = presetSplitTextureList(pattern.name.c_str());
            if (names.empty())
                continue;
            layerSetGrainTexture(layer, 0, names[static_cast<size_t>(std::rand()) % names.size()].c_str());
        }
        layerSetGrainRotation(layer, 0, preset->fillRotation);
        applyPowerAndMode(layer, 0, pattern.mode, pattern.ratio, preset->fillBackgroundColor);
        placeSlotZero(*preset, layer, scaleFactor, preset->fillRotation, pattern.randomOffset);
    }
}
