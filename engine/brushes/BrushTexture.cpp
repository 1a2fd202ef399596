/*
 * Keeps a brush's grain texture and turns its settings into shader values. The texture comes
 * either from a name given by the caller or from the paper of a layer, and textureUsePaperTexture
 * decides which of the two may change it. Both ways release the old texture, load the new one and
 * refresh the scale factors. At stroke time an offset is drawn from those factors, and
 * shaderInputs packs the settings into three vectors.
 */
#include "engine/brushes/BrushInternal.h"

#include "engine/layers/EngineLayer.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kMinimumTextureScale = 0.0001f;

// A failed load can leave a name with a zero handle, so the cache is told only when both are
// present. Clearing both makes a second call do nothing.
void releaseTexture(BrushTexture& t)
{
    if (t.textureName && t.texture) textureRelease(t.textureName->c_str());
    t.texture = 0;
    t.textureName.reset();
}

// The factors are the inverse of half the scaled size: scale 0.5 and width 256 give 1 / (0.5 ·
// 128) = 1/64. It must run after each change of texture or scale; a zero size keeps the former
// factor.
void updateScaleFactors(BrushTexture& t)
{
    if (!t.texture || !t.textureName) return;
    const float width = static_cast<float>(textureGetWidth(t.textureName->c_str()));
    const float height = static_cast<float>(textureGetHeight(t.textureName->c_str()));
    if (width > 0) t.textureScaleX = 1 / (t.textureScale * width / 2);
    if (height > 0) t.textureScaleY = 1 / (t.textureScale * height / 2);
}

// Loads the named texture into the brush's texture slot, tiled.
bool loadTexture(BrushTexture& t, const char* name)
{
    // The name is stored before the outcome is known and stays on failure. The paper path clears
    // it itself, while brushSetTextureName keeps it and then returns early for the same name.
    t.textureName = name;
    t.texture = textureAcquire(name, 0);
    if (!t.texture) return false;
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    t.textureIsColor = textureGetFormat(name) != GL_ALPHA;
    updateScaleFactors(t);
    return true;
}

std::string paperFallback(const std::string& paperName)
{
    return paperName.find("plain") != std::string::npos || paperName.find("Plain") != std::string::npos
               ? "papers/Plain.grey.png"
               : "grains/grain.interesting2Cblur.png";
}

// The grey variant of a paper texture name: "papers/Canvas.flat.png" becomes
// "papers/Canvas.grey.png"; names with fewer than two dots take the fallback.
std::string paperGreyVariant(const std::string& name)
{
    if (name.empty()) return "";
    const size_t lastDot = name.rfind('.');
    if (lastDot == std::string::npos || lastDot == 0) return paperFallback(name);
    // The search starts one before the last dot, which is why a last dot at index 0 was turned
    // away above: the subtraction would wrap round and find the same dot again.
    const size_t previousDot = name.rfind('.', lastDot - 1);
    if (previousDot == std::string::npos) return paperFallback(name);
    return name.substr(0, previousDot) + ".grey" + name.substr(lastDot);
}

}  // namespace

void brushSetTextureName(Brush* brush, const char* name)
{
    BrushTexture& t = brush->textureSettings;
    // While the paper is in use a given name is dropped, not remembered for later.
    if (t.textureUsePaperTexture) return;
    if ((!name && !t.textureName) || (name && t.textureName && *t.textureName == name)) return;
    releaseTexture(t);
    if (name) loadTexture(t, name);
}

void brushSetTextureScale(Brush* brush, float scale)
{
    BrushTexture& t = brush->textureSettings;
    // The floor keeps updateScaleFactors from dividing by zero or by a negative scale.
    t.textureScale = std::max(scale, kMinimumTextureScale);
    updateScaleFactors(t);
}

void brushSetTextureUsePaperTexture(Brush* brush, bool use)
{
    BrushTexture& t = brush->textureSettings;
    // Leaving paper mode drops the texture, so the brush has none until a name is set. Entering it
    // keeps the present texture until brushUsePaperTexture runs.
    if (t.textureUsePaperTexture && !use) releaseTexture(t);
    t.textureUsePaperTexture = use;
}

// Follows the paper of the given layer, with the grey variant tried first and the fallback second.
// No layer or no paper name gives an empty variant, which leaves the brush without a texture. If
// both loads fail the name is cleared, so the next call tries again.
void brushUsePaperTexture(Brush* brush, EngineLayer* layer)
{
    BrushTexture& t = brush->textureSettings;
    if (!t.textureUsePaperTexture) return;
    const char* paperName = layer ? layerGetPaperTextureName(layer) : nullptr;
    const std::string paper = paperName ? paperName : "";
    const std::string variant = paperGreyVariant(paper);
    if (t.textureName && *t.textureName == variant) return;
    releaseTexture(t);
    if (variant.empty()) return;
    if (!loadTexture(t, variant.c_str())) {
        t.textureName.reset();
        const std::string fallback = paperFallback(paper);
        if (!loadTexture(t, fallback.c_str())) t.textureName.reset();
    }
}

namespace brush_detail {

// Picks one of n equal steps across the texture: a scale of 1/64 gives n = 64, and a drawn value
// of 130 gives 2/64 = 0.03125. The value is drawn before the zero test, so the scale does not
// alter how many draws a stroke makes. A scale above 2 rounds n to 0 and gives no offset.
float textureOffsetDraw(Brush& brush, float textureScale)
{
    const long long n = std::llround(1 / textureScale);
    const int64_t v = drawValue(brush);
    if (n == 0) return 0;
    return static_cast<float>(v % n) / static_cast<float>(n);
}

// X is drawn before Y, and swapping them would change the offsets a given random state yields.
// Space 0 resets the offset; in the other cases without a draw the former offset stays.
void strokeTextureOffset(Brush& brush)
{
    BrushTexture& t = brush.textureSettings;
    if (t.texture && (t.textureSpace == 1 || t.textureSpace == 2)) {
        t.textureOffsetX = textureOffsetDraw(brush, t.textureScaleX);
        t.textureOffsetY = textureOffsetDraw(brush, t.textureScaleY);
    } else if (t.textureSpace == 0) {
        t.textureOffsetX = t.textureOffsetY = 0;
    }
}

void shaderInputs(const Brush& brush, bool tap, float color[4], float color1[4], float color2[4])
{
    const BrushTexture& t = brush.textureSettings;
    if (!t.texture) {
        std::fill(color, color + 4, 1.0f);
        std::fill(color1, color1 + 4, 0.0f);
        std::fill(color2, color2 + 4, 0.0f);
        return;
    }
    const float c0[4] = {t.textureBlendFactor, static_cast<float>(t.textureMode), t.textureIsColor ? 1.0f : 0.0f,
                         t.textureInverted ? 1.0f : 0.0f};
    // A tap sends 0 in place of the mode factor, so that setting acts on strokes alone.
    const float c1[4] = {0, t.textureGamma, t.textureHeightFactor, tap ? 0.0f : t.textureModeFactor};
    // The third value carries the texture-stroke alpha level, the tool's contrast.
    const float c2[4] = {t.textureModeLevel, t.textureModeLevelGamma, t.textureStrokeAlphaModeLevel, 0};
    std::memcpy(color, c0, sizeof c0);
    std::memcpy(color1, c1, sizeof c1);
    std::memcpy(color2, c2, sizeof c2);
}

}  // namespace brush_detail
