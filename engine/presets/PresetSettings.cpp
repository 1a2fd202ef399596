/*
 * Turns slider positions, colours, grains and fill patterns into the state of one preset, and
 * reads the slider positions back. A position from 0 to 1 is mapped onto a range the preset holds,
 * then written into the brush element and into the Speeds bound to it. The records in
 * animatedProperties keep the values as read and are not changed here, so each write starts from
 * them and the getters divide or normalise by them to recover the position. A null preset is
 * accepted throughout: setters do nothing and getters return a fixed fallback.
 */
#include "engine/presets/PresetSettings.h"

#include "engine/brushes/Brush.h"
#include "engine/brushes/Dual.h"
#include "engine/brushes/Eraser.h"
#include "engine/brushes/Pixelator.h"
#include "engine/brushes/Smudge.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/elements/Speed.h"
#include "engine/presets/PresetKinds.h"
#include "engine/presets/PresetValues.h"
#include "engine/resources/EngineLog.h"
#include "engine/sticker/EngineSticker.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Callers dereference property.speed freely once this has returned true, so the null test must
// stay first. A record whose Speed has no key matches nothing.
bool hasKey(const PresetAnimatedProperty& property, const char* key)
{
    return property.speed != nullptr && property.speed->key() && *property.speed->key() == key;
}

// Writes the values as read, each times factor, into the Speed of the record.
void rescale(const PresetAnimatedProperty& property, float factor)
{
    // The factor is applied to the record, not to what the Speed holds now, so repeated calls do
    // not compound. With a recorded toValue of 0.5, factor 20 gives 10 and a later factor 40 gives
    // 20, not 400. The caller must have checked that the Speed exists.
    SpeedSettings& settings = property.speed->settings;
    settings.speedCurve.fromValue = factor * property.fromValue;
    settings.speedCurve.toValue = factor * property.toValue;
    settings.pressureCurve.fromValue = factor * property.fromPressureValue;
    settings.pressureCurve.toValue = factor * property.toPressureValue;
    settings.startValue = factor * property.startValue;
}

// The target is compared by address, so of two brushes with the same key only the record of the
// wanted one is found. If several records match, the earliest in the list wins.
const PresetAnimatedProperty* firstRecord(const EnginePreset& preset, const char* key, const EngineElement* target)
{
    for (const PresetAnimatedProperty& property : preset.animatedProperties) {
        if (hasKey(property, key) && property.speed->target() == target)
            return &property;
    }
    return nullptr;
}

// Inverse of low + position * (high - low). An empty or reversed range gives 0 instead of a
// division by zero. The result is not clamped, so a value outside the range yields a position
// below 0 or above 1.
float normalised(float value, float low, float high)
{
    const float range = high - low;
    return range > 0.0f ? (value - low) / range : 0.0f;
}

// The element whose alpha the opacity slider drives: a pixelator or smudge itself,
// otherwise the colour brush the alpha setting names. None for the layer setting.
EngineElement* opacityElement(EnginePreset& preset)
{
    // Pixelator and smudge are tested before the alpha setting, so for them setting 1 does not
    // redirect the slider to the layer.
    if (Pixelator* pixelator = presetBrushAsPixelator(preset))
        return pixelator;
    if (Smudge* smudge = presetBrushAsSmudge(preset))
        return smudge;
    if (preset.alphaDynamicSetting == 1)
        return nullptr;
    // This can be null as well, when the preset has no colour brush. Callers therefore look at
    // alphaDynamicSetting again after a null result to tell the layer case from having nothing to
    // drive.
    return presetGetColorBrush(&preset, preset.alphaDynamicSetting);
}

// Used when no Speed animates the alpha. A null or other kind of element fails each cast and
// counts as fully opaque.
float elementAlpha(EngineElement* element)
{
    if (auto* brush = dynamic_cast<Brush*>(element))
        return brushGetColor(brush)[3];
    if (auto* pixelator = dynamic_cast<Pixelator*>(element))
        return pixelatorGetColor(pixelator)[3];
    if (auto* smudge = dynamic_cast<Smudge*>(element))
        return smudgeGetOpacity(smudge);
    return 1.0f;
}

// Only a brush has a separate tap alpha; for a pixelator or smudge tapAlpha is ignored.
void setElementAlpha(EngineElement* element, float alpha, float tapAlpha)
{
    if (auto* brush = dynamic_cast<Brush*>(element)) {
        // The colour setter takes four components together, so the present colour is copied and
        // only its alpha replaced, which keeps the red, green and blue.
        float rgba[4];
        std::copy_n(brushGetColor(brush), 4, rgba);
        rgba[3] = alpha;
        brushSetColor(brush, rgba);
        brush->tap.color[3] = tapAlpha;
    } else if (auto* pixelator = dynamic_cast<Pixelator*>(element)) {
        float rgba[4];
        std::copy_n(pixelatorGetColor(pixelator), 4, rgba);
        rgba[3] = alpha;
        pixelatorSetColor(pixelator, rgba);
    } else if (auto* smudge = dynamic_cast<Smudge*>(element)) {
        smudgeSetOpacity(smudge, alpha);
    }
}

// Copies the caller's pixels into a new image, or returns null so the caller can leave its present
// state alone. The buffer must hold width * height pixels, tightly packed, at the size per pixel
// chosen below.
std::unique_ptr<EngineImage> makeImage(const char* name, int32_t width, int32_t height, const uint8_t* pixels,
                                       int32_t patternWidth, int32_t patternHeight, float ratio, int32_t mode,
                                       bool randomOffset)
{
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        engineLog(1, "PRESET", "Pattern image %s has no pixels or a size of %d x %d; not used.\n",
                  name != nullptr ? name : "(unnamed)", width, height);
        return nullptr;
    }
    // The mode is compared as a whole, so it must arrive without the inverted flag or a coloured
    // image would be measured at one byte per pixel. A 64 x 32 image takes 8192 bytes when
    // coloured and 2048 otherwise.
    const size_t bytesPerPixel = mode == kImageModeColored ? 4 : 1;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Dividing the limit keeps this test from overflowing itself, as count * bytesPerPixel could.
    if (count > std::numeric_limits<size_t>::max() / bytesPerPixel)
        return nullptr;
    auto image = std::make_unique<EngineImage>();
    image->name = name != nullptr ? name : "";
    image->width = width;
    image->height = height;
    image->pixels.assign(pixels, pixels + count * bytesPerPixel);
    image->patternWidth = patternWidth;
    image->patternHeight = patternHeight;
    image->ratio = ratio;
    image->mode = mode;
    image->randomOffset = randomOffset;
    return image;
}

// Maps 25 to 200 percent onto 0 to 1: 25 gives 0, 112.5 gives 0.5 and 200 gives 1. Values outside
// are clamped, so 10 percent is stored as 0 and reads back as 25.
float percentToScale(float percent) { return std::clamp((percent - 25.0f) / 175.0f, 0.0f, 1.0f); }

} // namespace

// The selector matters only for a Dual, where 3 asks for the second brush and gets it only if the
// alpha mode is 2 or more. An eraser or alpha brush yields the brush it wraps. Presets of other
// kinds yield null, which callers must handle.
Brush* presetGetColorBrush(EnginePreset* preset, int which)
{
    if (preset == nullptr)
        return nullptr;
    if (Brush* brush = presetBrushAsBrush(*preset))
        return brush;
    if (Eraser* eraser = presetBrushAsEraser(*preset))
        return eraserGetBrush(eraser);
    if (AlphaBrush* alphaBrush = presetBrushAsAlphaBrush(*preset))
        return alphaBrushGetBrush(alphaBrush);
    if (Dual* dual = presetBrushAsDual(*preset))
        return which == 3 && dualGetAlphaMode(dual) >= 2 ? dualGetBrush1(dual) : dualGetBrush0(dual);
    return nullptr;
}

// ---- size ----

void presetSetSize(EnginePreset* preset, float value)
{
    if (preset == nullptr)
        return;
    // The position is not clamped. With a range of 10 to 110, a position of 0.5 gives a width of
    // 60.
    const float width = preset->layerMinBrushWidth + value * (preset->layerMaxBrushWidth - preset->layerMinBrushWidth);
    if (Pixelator* pixelator = presetBrushAsPixelator(*preset)) {
        pixelatorSetWidth(pixelator, width);
        return;
    }
    if (Smudge* smudge = presetBrushAsSmudge(*preset)) {
        smudgeSetWidth(smudge, width);
        return;
    }
    if (!presetBrushIsBrushFamily(*preset))
        return;
    // Recorded widths act as fractions of the chosen width, and each matching record is rescaled,
    // so both brushes of a Dual follow one slider while keeping their proportions. A preset
    // without such a record is left unchanged.
    for (const PresetAnimatedProperty& property : preset->animatedProperties) {
        if (!hasKey(property, "brushWidth"))
            continue;
        rescale(property, width);
        if (auto* target = dynamic_cast<Brush*>(property.speed->target())) {
            // The Speed alone is not enough: the brush's own width is set from the start value and
            // the tap width from the base value, so they stay in step with the curves.
            brushSetWidth(target, width * property.startValue);
            target->tap.width = width * property.baseValue;
        }
    }
}

float presetGetSize(EnginePreset* preset)
{
    if (preset == nullptr)
        return 0.0f;
    const float low = preset->layerMinBrushWidth;
    const float high = preset->layerMaxBrushWidth;
    if (const Pixelator* pixelator = presetBrushAsPixelator(*preset))
        return normalised(pixelatorGetWidth(pixelator), low, high);
    if (const Smudge* smudge = presetBrushAsSmudge(*preset))
        return normalised(smudgeGetWidth(smudge), low, high);
    if (!presetBrushIsBrushFamily(*preset))
        return 0.0f;
    // The setter treats the records alike, so reading one is enough; the first colour brush's is
    // used.
    const PresetAnimatedProperty* property = firstRecord(*preset, "brushWidth", presetGetColorBrush(preset, 0));
    if (property == nullptr || property->toValue <= 0.0f || high - low <= 0.0f)
        return 0.0f;
    // Dividing by the recorded toValue undoes the factor applied by the setter. With a recorded
    // 0.5 and a width of 60 the Speed holds 30; 30 / 0.5 is 60 again, which in a range of 10 to
    // 110 is position 0.5.
    return normalised(property->speed->settings.speedCurve.toValue / property->toValue, low, high);
}

// ---- opacity ----

void presetSetOpacity(EnginePreset* preset, float value)
{
    if (preset == nullptr)
        return;
    EngineElement* element = opacityElement(*preset);
    if (element == nullptr) {
        if (preset->alphaDynamicSetting == 1)
            preset->layerOpacity = preset->layerMinOpacity + value * (preset->layerMaxOpacity - preset->layerMinOpacity);
        return;
    }
    const PresetAnimatedProperty* property = firstRecord(*preset, "color.a", element);
    // Without an animated alpha the value is used as the alpha itself, not mapped through the
    // brush alpha range. presetGetOpacity returns it unmapped in the same case, so the two must
    // change together.
    if (property == nullptr) {
        setElementAlpha(element, value, value);
        return;
    }
    // The recorded toValue is the divisor below; at 0 or less no factor exists and the opacity
    // stays as it is.
    if (property->toValue <= 0.0f)
        return;
    const float alpha = preset->layerMinBrushAlpha + value * (preset->layerMaxBrushAlpha - preset->layerMinBrushAlpha);
    // The factor makes the top of the speed curve equal to the wanted alpha and scales the rest in
    // proportion. With a range of 0.2 to 1.0, position 0.5 gives alpha 0.6; a recorded toValue of
    // 0.8 makes the factor 0.75, so a recorded fromValue of 0.4 becomes 0.3.
    const float factor = alpha / property->toValue;
    rescale(*property, factor);
    setElementAlpha(element, factor * property->startValue, factor * property->baseValue);
}

float presetGetOpacity(EnginePreset* preset)
{
    if (preset == nullptr)
        return 1.0f;
    EngineElement* element = opacityElement(*preset);
    if (element == nullptr) {
        if (preset->alphaDynamicSetting == 1)
            return normalised(preset->layerOpacity, preset->layerMinOpacity, preset->layerMaxOpacity);
        return 1.0f;
    }
    const PresetAnimatedProperty* property = firstRecord(*preset, "color.a", element);
    if (property == nullptr)
        return elementAlpha(element);
    // The setter scales against toValue as read, so that is the value that must be
    // usable here too; a fromValue of 0 (the default) is an ordinary document.
    if (property->toValue <= 0.0f)
        return 0.0f;
    // No division by the recorded toValue here, unlike in presetGetSize: the setter has already
    // made the curve's top the alpha itself. An alpha of 0.6 in a range of 0.2 to 1.0 reads as
    // 0.5.
    return normalised(property->speed->settings.speedCurve.toValue, preset->layerMinBrushAlpha,
                      preset->layerMaxBrushAlpha);
}

// Gives the effective alpha in percent, not the slider position. Where presetGetOpacity returns
// 0.5 for alpha 0.6 in a range of 0.2 to 1.0, this returns 60.
float presetGetOpacityPercent(EnginePreset* preset)
{
    if (preset == nullptr)
        return 100.0f;
    EngineElement* element = opacityElement(*preset);
    if (element == nullptr)
        return preset->alphaDynamicSetting == 1 ? preset->layerOpacity * 100.0f : 100.0f;
    const PresetAnimatedProperty* property = firstRecord(*preset, "color.a", element);
    if (property == nullptr)
        return elementAlpha(element) * 100.0f;
    if (property->toValue <= 0.0f)
        return 0.0f;
    return property->speed->settings.speedCurve.toValue * 100.0f;
}

// ---- texture and contrast ----

void presetSetTexture(EnginePreset* preset, float value)
{
    if (preset == nullptr)
        return;
    const EnginePreset& p = *preset;
    // The slider runs against the ranges: 1 selects the minimum heights and 0 the maximum ones.
    // presetGetTexture turns it round again.
    const float t = 1.0f - value;
    const float speedHeight = p.layerSpeedHeightMin + (p.layerSpeedHeightMax - p.layerSpeedHeightMin) * t;
    const float pressureHeight = p.layerPressureHeightMin + (p.layerPressureHeightMax - p.layerPressureHeightMin) * t;
    const float speedMinimum =
        p.layerSpeedMinimumHeightMin + (p.layerSpeedMinimumHeightMax - p.layerSpeedMinimumHeightMin) * t;
    const float pressureMinimum =
        p.layerPressureMinimumHeightMin + (p.layerPressureMinimumHeightMax - p.layerPressureMinimumHeightMin) * t;
    for (const PresetAnimatedProperty& property : p.animatedProperties) {
        if (!hasKey(property, "textureBlendFactor"))
            continue;
        SpeedSettings& settings = property.speed->settings;
        // Here the curves get absolute values from the layer ranges, not multiples of the record.
        // The from value is a fraction of the height: speed heights of 0.2 to 0.8 at slider 0.25
        // give 0.65, and a minimum of 0.3 then makes fromValue 0.195.
        settings.speedCurve.toValue = speedHeight;
        settings.speedCurve.fromValue = speedHeight * speedMinimum;
        settings.pressureCurve.toValue = pressureHeight;
        settings.pressureCurve.fromValue = pressureHeight * pressureMinimum;
    }
}

float presetGetTexture(EnginePreset* preset)
{
    if (preset == nullptr)
        return 0.0f;
    for (const PresetAnimatedProperty& property : preset->animatedProperties) {
        if (!hasKey(property, "textureBlendFactor"))
            continue;
        // An empty range must be caught here, because normalised would return 0 and the
        // subtraction below would turn that into full texture.
        if (preset->layerSpeedHeightMax - preset->layerSpeedHeightMin <= 0.0f)
            return 0.0f;
        // Only the speed curve's top is needed, since the setter derives the four values from one
        // position. A height of 0.65 in 0.2 to 0.8 is 0.75 of the range, so the slider is at 0.25.
        return 1.0f - normalised(property.speed->settings.speedCurve.toValue, preset->layerSpeedHeightMin,
                                 preset->layerSpeedHeightMax);
    }
    return 0.0f;
}

float presetGetTexturePercent(EnginePreset* preset) { return presetGetTexture(preset) * 100.0f; }

bool presetGetTextureEnabled(EnginePreset* preset)
{
    const Brush* brush = presetGetColorBrush(preset, 0);
    // The switch is stored as a float, so anything above one half counts as on; the setter writes
    // exactly 1 or 0.
    return brush != nullptr && brush->textureSettings.textureModeFactor > 0.5f;
}

void presetSetTextureEnabled(EnginePreset* preset, bool enabled)
{
    if (Brush* brush = presetGetColorBrush(preset, 0))
        brush->textureSettings.textureModeFactor = enabled ? 1.0f : 0.0f;
}

// The level lives in a different place for a Dual than for a plain brush, and no range is applied.
// Other kinds read as 0, and the setter ignores them.
float presetGetContrast(EnginePreset* preset)
{
    if (preset == nullptr)
        return 0.0f;
    if (const Dual* dual = presetBrushAsDual(*preset))
        return dualGetAlphaModeLevel(dual);
    if (const Brush* brush = presetBrushAsBrush(*preset))
        return brush->textureSettings.textureStrokeAlphaModeLevel;
    return 0.0f;
}

void presetSetContrast(EnginePreset* preset, float value)
{
    if (preset == nullptr)
        return;
    if (Dual* dual = presetBrushAsDual(*preset))
        dualSetAlphaModeLevel(dual, value);
    else if (Brush* brush = presetBrushAsBrush(*preset))
        brush->textureSettings.textureStrokeAlphaModeLevel = value;
}

float presetGetContrastPercent(EnginePreset* preset) { return presetGetContrast(preset) * 100.0f; }

// ---- colour and modes ----

void presetSetColor(EnginePreset* preset, float r, float g, float b)
{
    if (preset == nullptr)
        return;
    // The colour is remembered before the mode is checked, so presetGetColor reports it even when
    // no brush was recoloured.
    preset->color[0] = r;
    preset->color[1] = g;
    preset->color[2] = b;
    if (preset->canvas != nullptr && preset->canvas->sticker != nullptr && stickerIsTinted(preset->canvas->sticker))
        stickerSetTint(preset->canvas->sticker, r, g, b, 1);
    if (preset->layerSelectionMode != kSelectionModeDraw)
        return;
    // presetGetColorBrush is not used because it would also return the brush inside an eraser or
    // alpha brush, and those must not take the colour. A Dual takes it in its first brush for
    // alpha modes 0 and 1, otherwise in its second.
    Brush* target = presetBrushAsBrush(*preset);
    if (Dual* dual = presetBrushAsDual(*preset))
        target = dualGetAlphaMode(dual) < 2 ? dualGetBrush0(dual) : dualGetBrush1(dual);
    if (target != nullptr) {
        // The present alpha is carried over so that choosing a colour does not undo the opacity
        // slider. The tap colour likewise has only its first three components written.
        const float rgba[4] = {r, g, b, brushGetColor(target)[3]};
        brushSetColor(target, rgba);
        target->tap.color[0] = r;
        target->tap.color[1] = g;
        target->tap.color[2] = b;
    } else if (Pixelator* pixelator = presetBrushAsPixelator(*preset)) {
        const float rgba[4] = {r, g, b, pixelatorGetColor(pixelator)[3]};
        pixelatorSetColor(pixelator, rgba);
    }
}

void presetGetColor(EnginePreset* preset, float* r, float* g, float* b)
{
    if (preset == nullptr)
        return;
    if (r != nullptr)
        *r = preset->color[0];
    if (g != nullptr)
        *g = preset->color[1];
    if (b != nullptr)
        *b = preset->color[2];
}

void presetSetErasing(EnginePreset* preset, bool erasing)
{
    if (preset == nullptr)
        return;
    preset->erasing = erasing;
    if (preset->alphaMode == 0)
        return;
    // While erasing, the Dual runs in alpha mode 0. The preset's own alphaMode is left untouched,
    // as it is the value put back when erasing ends.
    if (Dual* dual = presetBrushAsDual(*preset))
        dualSetAlphaMode(dual, erasing ? 0 : preset->alphaMode);
}

bool presetGetColorBlending(EnginePreset* preset)
{
    const Brush* brush = presetGetColorBrush(preset, 3);
    return brush != nullptr && brush->mixing.mixRateIn > 0.0f;
}

void presetSetColorBlending(EnginePreset* preset, bool enabled)
{
    Brush* brush = presetGetColorBrush(preset, 3);
    if (brush == nullptr)
        return;
    // A negative value means no rate has been saved yet. It must be saved before the line below
    // overwrites it: a rate of 0.35 becomes 0 when switched off and returns as 0.35 when switched
    // on, even after several calls to switch off.
    if (preset->rememberedMixRate < 0.0f)
        preset->rememberedMixRate = brush->mixing.mixRateIn;
    brush->mixing.mixRateIn = enabled ? preset->rememberedMixRate : 0.0f;
}

bool presetGetDarkenEdges(EnginePreset* preset) { return preset != nullptr && preset->darkenEdges[0].enabled; }

void presetSetDarkenEdges(EnginePreset* preset, bool enabled)
{
    if (preset == nullptr)
        return;
    // Both passes are switched together, which is why the getter looks only at the first.
    // Switching off drops the noise files but leaves the other numbers; switching on replaces them
    // with the fixed values below.
    for (PresetDarkenEdges& pass : preset->darkenEdges) {
        pass.enabled = enabled;
        pass.noiseFile.reset();
    }
    if (!enabled)
        return;
    PresetDarkenEdges& first = preset->darkenEdges[0];
    PresetDarkenEdges& second = preset->darkenEdges[1];
    first.mode = second.mode = 1;
    first.blurMultiplier = second.blurMultiplier = 1;
    first.size = 3.0f;
    first.blurSize = 2.0f;
    first.noise = 0.9042987f;
    first.noiseFile = "grains/Perlin3c.png";
    first.opacity = 0.7f;
    second.size = 0.0f;
    second.blurSize = 12.0f;
    second.noise = 0.9f;
    second.noiseFile = "grains/Perlin Hard Light.png";
    second.opacity = 0.8957193f;
}

int32_t presetGetCompositingMode(EnginePreset* preset) { return preset != nullptr ? preset->layerCompositingMode : 0; }

void presetSetCompositingMode(EnginePreset* preset, int32_t mode)
{
    if (preset != nullptr)
        preset->layerCompositingMode = mode;
}

const char* presetGetTipName(EnginePreset* preset)
{
    // The literal text "null" counts as no tip. The returned pointer belongs to the preset's
    // string and lasts only until that string changes or the preset goes away.
    if (preset == nullptr || !preset->tipName || *preset->tipName == "null")
        return nullptr;
    return preset->tipName->c_str();
}

int32_t presetGetSelectionMode(EnginePreset* preset) { return preset != nullptr ? preset->layerSelectionMode : 0; }

void presetSetFillFlags(EnginePreset* preset, int32_t flags)
{
    if (preset != nullptr)
        preset->fillFlags = flags;
}

// ---- grains ----

int presetSetGrain(EnginePreset* preset, int slot, const char* names, int32_t mode, bool inverted, bool randomOffset,
                   float factor)
{
    // The result is 0 on both paths, so it does not tell a caller whether the slot was valid.
    if (preset == nullptr || slot < 0 || slot > 2)
        return 0;
    PresetGrainSlot& grain = preset->grains[slot];
    grain.textures = presetSplitTextureList(names);
    if (names != nullptr)
        grain.texturesText = names;
    else
        grain.texturesText.reset();
    grain.factor = factor;
    // The separate argument decides the inverted bit: it is set or cleared here whatever the
    // incoming mode had.
    grain.mode = inverted ? (mode | kGrainModeInverted) : (mode & ~kGrainModeInverted);
    grain.randomOffset = randomOffset;
    // Naming new textures discards pixels supplied earlier for this slot, and any pointer
    // presetSetGrainImage returned for it becomes invalid.
    grain.image.reset();
    return 0;
}

EngineImage* presetSetGrainImage(EnginePreset* preset, int slot, const char* name, int32_t width, int32_t height,
                                 const uint8_t* pixels, int32_t patternWidth, int32_t patternHeight, float ratio,
                                 int32_t mode, bool inverted, bool randomOffset)
{
    if (preset == nullptr)
        return nullptr;
    if (slot < 0 || slot > 2) {
        engineLog(1, "PRESET", "Grain slot %d does not exist; image not used.\n", slot);
        return nullptr;
    }
    std::unique_ptr<EngineImage> image =
        makeImage(name, width, height, pixels, patternWidth, patternHeight, ratio, mode, randomOffset);
    // A refused image leaves the slot's previous one in place.
    if (!image)
        return nullptr;
    // The pixels arrive already inverted; the flag is kept for the record only.
    image->inverted = inverted;
    // The slot owns the image and the caller only borrows the pointer, which dies when the slot
    // gets another image or new texture names.
    preset->grains[slot].image = std::move(image);
    return preset->grains[slot].image.get();
}

void presetSetGrainScale(EnginePreset* preset, float scale)
{
    if (preset != nullptr)
        preset->grainScale = scale;
}

void presetSetGrainScalePercent(EnginePreset* preset, float percent)
{
    if (preset != nullptr)
        preset->grainScale = percentToScale(percent);
}

void presetSetGrainRotation(EnginePreset* preset, float radians)
{
    if (preset != nullptr)
        preset->grainRotation = radians;
}

void presetSetGrainBackgroundColor(EnginePreset* preset, float r, float g, float b, float a)
{
    if (preset == nullptr)
        return;
    const float rgba[4] = {r, g, b, a};
    std::copy_n(rgba, 4, preset->grainBackgroundColor);
}

// ---- fill patterns ----

void presetClearFillPatterns(EnginePreset* preset)
{
    if (preset != nullptr)
        preset->fillPatterns.clear();
}

void presetAddFillPattern(EnginePreset* preset, const char* names, int32_t mode, bool inverted, bool randomOffset,
                          float ratio)
{
    if (preset == nullptr)
        return;
    // This pattern is added by name only and carries no pixels. Patterns keep the order in which
    // they were added, and presetGetFillPatternRatio counts by that order.
    EngineImage pattern;
    pattern.name = names != nullptr ? names : "";
    pattern.ratio = ratio;
    pattern.mode = inverted ? (mode | kGrainModeInverted) : (mode & ~kGrainModeInverted);
    pattern.randomOffset = randomOffset;
    preset->fillPatterns.push_back(std::move(pattern));
}

void presetAddFillPatternImage(EnginePreset* preset, const char* name, int32_t width, int32_t height,
                               const uint8_t* pixels, int32_t patternWidth, int32_t patternHeight, int32_t mode,
                               float ratio, bool inverted, bool randomOffset)
{
    if (preset == nullptr)
        return;
    std::unique_ptr<EngineImage> image =
        makeImage(name, width, height, pixels, patternWidth, patternHeight, ratio, mode, randomOffset);
    if (!image)
        return;
    // The flag goes into the mode only after makeImage has used the plain mode to work out how
    // many bytes to copy.
    image->mode = inverted ? (mode | kGrainModeInverted) : (mode & ~kGrainModeInverted);
    image->inverted = inverted;
    preset->fillPatterns.push_back(std::move(*image));
}

float presetGetFillPatternRatio(EnginePreset* preset, int index)
{
    if (preset == nullptr || index < 0 || static_cast<size_t>(index) >= preset->fillPatterns.size())
        return 0.0f;
    return preset->fillPatterns[static_cast<size_t>(index)].ratio;
}

float presetGetFillOpacity(EnginePreset* preset) { return preset != nullptr ? preset->fillOpacity : 0.0f; }
float presetGetFillOpacityPercent(EnginePreset* preset) { return preset != nullptr ? preset->fillOpacity * 100.0f : 0.0f; }

void presetSetFillOpacity(EnginePreset* preset, float opacity)
{
    if (preset != nullptr)
        preset->fillOpacity = opacity;
}

float presetGetFillRotation(EnginePreset* preset) { return preset != nullptr ? preset->fillRotation : 0.0f; }

void presetSetFillRotation(EnginePreset* preset, float radians)
{
    if (preset != nullptr)
        preset->fillRotation = radians;
}

float presetGetFillScale(EnginePreset* preset) { return preset != nullptr ? preset->fillScale : 0.0f; }

void presetSetFillScale(EnginePreset* preset, float scale)
{
    if (preset != nullptr)
        preset->fillScale = scale;
}

float presetGetFillScalePercent(EnginePreset* preset)
{
    // Undoes percentToScale: a scale of 0.5 gives 112.5. presetSetFillScale does not clamp, so a
    // scale set there can read outside 25 to 200.
    return preset != nullptr ? 25.0f + 175.0f * preset->fillScale : 25.0f;
}

void presetSetFillScalePercent(EnginePreset* preset, float percent)
{
    if (preset != nullptr)
        preset->fillScale = percentToScale(percent);
}

void presetSetFillBackgroundColor(EnginePreset* preset, float r, float g, float b, float a)
{
    if (preset == nullptr)
        return;
    const float rgba[4] = {r, g, b, a};
    std::copy_n(rgba, 4, preset->fillBackgroundColor);
}

const char* presetGetContourPath(EnginePreset* preset)
{
    return preset != nullptr && preset->contourPath ? preset->contourPath->c_str() : nullptr;
}

void presetSetContourPath(EnginePreset* preset, const char* path)
{
    if (preset == nullptr)
        return;
    // Null removes the path, while an empty string is stored as a path.
    if (path == nullptr)
        preset->contourPath.reset();
    else if (!preset->contourPath || preset->contourPath->c_str() != path)
        preset->contourPath = std::string(path);
}
