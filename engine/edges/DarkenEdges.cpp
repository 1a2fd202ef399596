#include "engine/edges/DarkenEdges.h"

#include "engine/gl/EngineGLState.h"
#include "engine/gl/EngineProgram.h"
#include "engine/layers/EngineLayer.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>

namespace {

const float kClear[4] = {0, 0, 0, 0};

using Box = EngineDarkenEdgesRegion;

Box intersected(const Box& box, int grow, const Box& bounds) {
    int x0 = std::max(bounds.x, box.x - grow), y0 = std::max(bounds.y, box.y - grow);
    int x1 = std::min(bounds.x + bounds.w, box.x + box.w + grow), y1 = std::min(bounds.y + bounds.h, box.y + box.h + grow);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Draws stay inside a box; the caller's scissor comes back at the end.
class Scissor {
public:
    Scissor() {
        enabled_ = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_SCISSOR_BOX, saved_);
        glEnable(GL_SCISSOR_TEST);
    }
    ~Scissor() {
        glScissor(saved_[0], saved_[1], saved_[2], saved_[3]);
        if (!enabled_) glDisable(GL_SCISSOR_TEST);
    }
    Scissor(const Scissor&) = delete;
    Scissor& operator=(const Scissor&) = delete;
    static void to(const Box& box) { glScissor(box.x, box.y, box.w, box.h); }

private:
    GLboolean enabled_ = GL_FALSE;
    GLint saved_[4] = {0, 0, 0, 0};
};

// Where the layers of one call lie. The paint layer S, O and the target are whole
// layers; the scratch layers cover only the work box (the paint's box and the margin
// the band's steps read), pixel for pixel, so their allocation and every pass over them
// costs what the stroke covers, not the layer.
struct Frame {
    Box layer;  // the whole layer, in its pixels
    Box work;   // the scratch layers' box within it
    Box paint;  // the pixels that may change
    float scale = 1;

    // Texture coordinates of a box over a layer of the frame (s0, t0, s1, t1).
    void range(const Box& box, const Box& of, float out[4]) const {
        out[0] = static_cast<float>(box.x - of.x) / of.w;
        out[1] = static_cast<float>(box.y - of.y) / of.h;
        out[2] = static_cast<float>(box.x + box.w - of.x) / of.w;
        out[3] = static_cast<float>(box.y + box.h - of.y) / of.h;
    }
};

bool isScratch(const Frame& frame, const EngineLayer* layer) {
    return static_cast<int>(layerGetWidth(layer)) == frame.work.w &&
           static_cast<int>(layerGetHeight(layer)) == frame.work.h && !(frame.work.w == frame.layer.w && frame.work.h == frame.layer.h);
}

// The box of the frame a layer holds.
Box boxOf(const Frame& frame, const EngineLayer* layer) { return isScratch(frame, layer) ? frame.work : frame.layer; }

EngineLayer* scratch(const Frame& frame) {
    EngineLayer* layer = layerCreate(GL_RGBA, kClear, nullptr, false, static_cast<float>(frame.work.w),
                                     static_cast<float>(frame.work.h), frame.scale);
    if (layer) {
        Scissor::to({0, 0, frame.work.w, frame.work.h});
        layerClear(layer);
    }
    return layer;
}

void setUniform(EngineProgram* program, const char* name, const std::function<void(GLint)>& set) {
    GLint location = programUniformLocation(program, name);
    if (location < 0) return;
    glStateUseProgram(program);
    set(location);
}

// Texture coordinates of a strip's four corners spanning the range s0, t0, s1, t1.
void strip(const float range[4], float out[8]) {
    const float corners[8] = {range[0], range[1], range[2], range[1], range[0], range[3], range[2], range[3]};
    std::copy(corners, corners + 8, out);
}

// One draw of source through program into the target's pixels of box (frame pixels),
// replacing them; the source and second, when given, are read over the coordinate
// ranges given for that box.
struct PassInput {
    GLuint texture = 0;
    float range[4] = {0, 0, 1, 1};
};

void pass(EngineProgram* program, const PassInput& source, EngineLayer* target, const Box& targetBox,
          const Box& box, const PassInput* second = nullptr, const std::function<void(EngineProgram*)>& uniforms = {}) {
    if (box.w <= 0 || box.h <= 0 || !program) return;
    layerBind(target);
    const Box local{box.x - targetBox.x, box.y - targetBox.y, box.w, box.h};
    Scissor::to(local);
    float W = layerGetWidth(target), H = layerGetHeight(target);
    glStateSetRectangleProjection(0, 0, W, H);
    glStateSetBlend(GL_ONE, GL_ZERO);
    const float white[4] = {1, 1, 1, 1};
    glStateSetColor(white, 0, program);
    if (uniforms) uniforms(program);
    // Rows count from the bottom in boxes and texture coordinates, from the top in
    // positions.
    const float x0 = static_cast<float>(local.x), x1 = static_cast<float>(local.x + local.w);
    const float y0 = H - static_cast<float>(local.y), y1 = H - static_cast<float>(local.y + local.h);
    const float positions[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
    float texCoords[8], secondCoords[8];
    strip(source.range, texCoords);
    if (second) strip(second->range, secondCoords);
    glStateSetTexture(source.texture, 0, program);
    glStateSetTexCoordArray(texCoords, 0, 0, program);
    if (second) {
        glStateSetTexture(second->texture, 1, program);
        glStateSetTexCoordArray(secondCoords, 1, 0, program);
    }
    glStateSetPositionArray(positions, 0, program);
    glStateDrawArrays(GL_TRIANGLE_STRIP, 0, 4, program);
    glStateSetPositionArray(nullptr, 0, program);
    if (second) {
        glStateSetTexture(0, 1, program);
        glStateSetTexCoordArray(nullptr, 1, 0, program);
    }
    glStateSetTexture(0, 0, program);
    glStateSetTexCoordArray(nullptr, 0, 0, program);
    glStateSelectNone();
}

// A layer of the frame read over a box.
PassInput read(const Frame& frame, EngineLayer* layer, const Box& box) {
    PassInput input;
    input.texture = layerGetTexture(layer);
    frame.range(box, boxOf(frame, layer), input.range);
    return input;
}

// A pass over the work box between layers of the frame.
void workPass(const Frame& frame, EngineProgram* program, EngineLayer* from, EngineLayer* into,
              const PassInput* second = nullptr, const std::function<void(EngineProgram*)>& uniforms = {}) {
    pass(program, read(frame, from, frame.work), into, boxOf(frame, into), frame.work, second, uniforms);
}

void edgePass(const Frame& frame, EngineProgram* program, EngineLayer* from, EngineLayer* into, bool widen) {
    float scale = layerGetScale(from);
    workPass(frame, program, from, into, nullptr, [&](EngineProgram*) {
        setUniform(program, "texelSize",
                   [&](GLint at) { glUniform2f(at, scale / layerGetWidth(from), scale / layerGetHeight(from)); });
        setUniform(program, "widen", [&](GLint at) { glUniform1f(at, widen ? 1.f : 0.f); });
    });
}

// 25 taps spanning three standard deviations each way (at most 12 texels).
double blurReach(double radius) { return std::min(3 * std::max(radius, 0.01), 12.0); }

void blurPass(const Frame& frame, EngineProgram* program, EngineLayer* from, EngineLayer* into, double radius) {
    constexpr int kTaps = 25, kFetches = 13, kCentre = kTaps / 2;
    double tapOffsets[kTaps], tapWeights[kTaps];
    double sigma = std::max(radius, 0.01), reach = blurReach(radius), total = 0;
    for (int i = 0; i < kTaps; ++i) {
        double x = (i - kCentre) * reach / kCentre;
        tapOffsets[i] = x;
        total += tapWeights[i] = std::exp(-0.5 * x * x / (sigma * sigma));
    }
    // Two neighbouring taps make one fetch between them: with linear filtering a read
    // there is the two texels weighted as the taps were (exactly so when both lie
    // between the same two texel centres, as whole-texel steps do). The centre tap
    // stays alone; each side pairs outwards from it.
    float offsets[kFetches], weights[kFetches];
    offsets[0] = 0;
    weights[0] = static_cast<float>(tapWeights[kCentre] / total);
    for (int k = 0; k < kCentre / 2; ++k) {
        for (int side : {-1, 1}) {
            const int a = kCentre + side * (2 * k + 1), b = kCentre + side * (2 * k + 2);
            const double w = tapWeights[a] + tapWeights[b];
            const int slot = 1 + 2 * k + (side > 0 ? 1 : 0);
            offsets[slot] = static_cast<float>((tapOffsets[a] * tapWeights[a] + tapOffsets[b] * tapWeights[b]) / w);
            weights[slot] = static_cast<float>(w / total);
        }
    }
    GLuint source = layerGetTexture(from);
    glBindTexture(GL_TEXTURE_2D, source);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    workPass(frame, program, from, into, nullptr, [&](EngineProgram*) {
        setUniform(program, "texelSize",
                   [&](GLint at) { glUniform2f(at, 1 / layerGetWidth(from), 1 / layerGetHeight(from)); });
        setUniform(program, "offsets[0]", [&](GLint at) { glUniform1fv(at, kFetches, offsets); });
        setUniform(program, "weights[0]", [&](GLint at) { glUniform1fv(at, kFetches, weights); });
    });
}

bool blurs(const EngineDarkenEdgesPass& p) { return p.blurSize >= 0.5f && p.blurMultiplier > 0; }

void clipPass(const Frame& frame, EngineProgram* program, EngineLayer* from, const PassInput& second, EngineLayer* into, float noise = 0) {
    workPass(frame, program, from, into, &second, [&](EngineProgram*) {
        setUniform(program, "noise", [&](GLint at) { glUniform1f(at, noise); });
    });
}

// Blur, clip to the paint, grain with noise and colour the band A with O, into B.
void shapeBand(const Frame& frame, const EngineDarkenEdgesPrograms& programs, const EngineDarkenEdgesPass& p, EngineLayer* A, EngineLayer* B, EngineLayer* S,
               EngineLayer* O) {
    if (blurs(p)) {
        double radius = darkenEdgesBlurRadius(frame.scale, p.blurSize);
        for (int i = 0; i < static_cast<int>(p.blurMultiplier); ++i) {
            blurPass(frame, programs.horizontalBlur, A, B, radius);
            blurPass(frame, programs.verticalBlur, B, A, radius);
        }
    }
    clipPass(frame, programs.clip, A, read(frame, S, frame.work), B);

    // Noise: the pattern starts at a random place and repeats every half texture, at
    // the layer's scale. Without a texture (none named, or it does not load) the band
    // passes unchanged.
    const char* file = p.noiseFile.empty() ? nullptr : p.noiseFile.c_str();
    GLuint noise = file ? textureAcquire(file, 0) : 0;
    float W = static_cast<float>(frame.layer.w), H = static_cast<float>(frame.layer.h), scale = frame.scale;
    float whole[4];
    if (noise) {
        glBindTexture(GL_TEXTURE_2D, noise);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        int halfW = std::max(1, static_cast<int>(textureGetWidth(file)) / 2);
        int halfH = std::max(1, static_cast<int>(textureGetHeight(file)) / 2);
        float s0 = static_cast<float>(std::rand() % halfW) / halfW, t0 = static_cast<float>(std::rand() % halfH) / halfH;
        const float r[4] = {s0, t0, s0 + W / (halfW * scale), t0 + H / (halfH * scale)};
        std::copy(r, r + 4, whole);
    } else {
        const float r[4] = {0, 0, W / scale, H / scale};
        std::copy(r, r + 4, whole);
    }
    // The layer-wide placement, over the work box.
    float part[4];
    frame.range(frame.work, frame.layer, part);
    PassInput pattern;
    pattern.texture = noise;
    pattern.range[0] = whole[0] + part[0] * (whole[2] - whole[0]);
    pattern.range[1] = whole[1] + part[1] * (whole[3] - whole[1]);
    pattern.range[2] = whole[0] + part[2] * (whole[2] - whole[0]);
    pattern.range[3] = whole[1] + part[3] * (whole[3] - whole[1]);
    clipPass(frame, programs.clip, B, pattern, A, noise ? p.noise : 1);
    if (noise) textureRelease(file);
    clipPass(frame, programs.clip, O, read(frame, A, frame.work), B);
}

// How far from the paint the band's computation reaches: the edge map and two widening
// steps per unit of size, each a layer scale apart, and the blur's repetitions, each
// reading a texel further for the interpolation.
int workMargin(const EngineDarkenEdgesPass& p1, const EngineDarkenEdgesPass& p2, int most, float scale) {
    int blur = 0;
    for (const EngineDarkenEdgesPass* p : {&p1, &p2}) {
        if (!p->enabled || !blurs(*p)) continue;
        double reach = blurReach(darkenEdgesBlurRadius(scale, p->blurSize));
        blur = std::max(blur, (static_cast<int>(std::ceil(reach)) + 1) * static_cast<int>(p->blurMultiplier));
    }
    return 2 + static_cast<int>(std::ceil(scale * (1 + 2 * most))) + blur;
}

// The paint of a stroke layer with an alpha layer is what the screen showed: its pixels
// inside the alpha layer's coverage, hardened by the stroke's alpha level (the tool's
// contrast). Every step of the darkening reads the paint's own pixels, so the coverage
// goes into them first (through the scratch layer), over the work box.
void takeCoverage(const Frame& frame, const EngineDarkenEdgesPrograms& programs, EngineLayer* S, EngineLayer* scratch) {
    EngineLayer* alpha = layerGetAlphaLayer(S);
    if (!alpha || !programs.coverage) return;
    const PassInput cover = read(frame, alpha, frame.work);
    const float level = S->alphaLevel;
    workPass(frame, programs.coverage, S, scratch, &cover, [&](EngineProgram* program) {
        setUniform(program, "alphaLevel", [&](GLint at) { glUniform1f(at, level); });
    });
    workPass(frame, programs.copy, scratch, S);
}

// A layer drawn over a backdrop into another, with the given mode and opacity, changing
// only the paint's pixels. Layers of the frame are placed by their box.
void drawEdgesOver(const Frame& frame, const float bounds[4], EngineLayer* layer, EngineLayer* backdrop, EngineLayer* into,
              uint32_t mode, float opacity) {
    auto place = [&](const EngineLayer* of, float out[4]) {
        const Box box = boxOf(frame, of);
        float r[4];
        frame.range(box, frame.layer, r);
        // Boxes count rows from the bottom, layer bounds from the top.
        out[0] = bounds[0] + r[0] * bounds[2];
        out[1] = bounds[1] + (1 - r[3]) * bounds[3];
        out[2] = (r[2] - r[0]) * bounds[2];
        out[3] = (r[3] - r[1]) * bounds[3];
    };
    uint32_t oldMode = layerGetCompositingMode(layer);
    float oldOpacity = layerGetOpacity(layer);
    EngineLayer* oldBackdrop = layerGetAuxiliaryLayer(layer);
    layerSetCompositingMode(layer, mode);
    layerSetOpacity(layer, opacity);
    layerSetAuxiliaryLayer(layer, backdrop);
    layerBind(into);
    const Box target = boxOf(frame, into);
    Scissor::to({frame.paint.x - target.x, frame.paint.y - target.y, frame.paint.w, frame.paint.h});
    float view[4], destination[4];
    place(into, view);
    place(layer, destination);
    layerDrawRect(layer, false, view[0], view[1], view[2], view[3], destination[0], destination[1], destination[2],
                  destination[3]);
    layerSetAuxiliaryLayer(layer, oldBackdrop);
    layerSetCompositingMode(layer, oldMode);
    layerSetOpacity(layer, oldOpacity);
}

}  // namespace

EngineDarkenEdgesPrograms::EngineDarkenEdgesPrograms()
    : edges(programGet("edgesShader")),
      horizontalBlur(programGet("horizontalGaussianBlurShader")),
      verticalBlur(programGet("verticalGaussianBlurShader")),
      clip(programGet("clipShader")),
      copy(programGet("basicShader")),
      coverage(programGet("strokeCoverageShader")) {}

EngineDarkenEdgesPrograms::~EngineDarkenEdgesPrograms() {
    for (EngineProgram* program : {edges, horizontalBlur, verticalBlur, clip, copy, coverage}) programRelease(program);
}

double darkenEdgesBlurRadius(float layerScale, float blurSize) {
    double spread = static_cast<double>(layerScale) * blurSize * 1.5 + 1;
    return std::sqrt(spread * spread / 11.082527);
}

bool darkenEdgesEnabled(const EngineDarkenEdgesPass passes[2]) { return passes[0].enabled || passes[1].enabled; }

void darkenEdges(const EngineDarkenEdgesPass passes[2], EngineLayer* S, EngineLayer* O, EngineLayer* T,
                 const EngineDarkenEdgesRegion* region, const EngineDarkenEdgesPrograms* kept) {
    if (!darkenEdgesEnabled(passes) || !S || !O || !T) return;
    std::optional<EngineDarkenEdgesPrograms> own;
    if (!kept) own.emplace();
    const EngineDarkenEdgesPrograms& programs = kept ? *kept : *own;
    const EngineDarkenEdgesPass &p1 = passes[0], &p2 = passes[1];
    Frame frame;
    frame.layer = {0, 0, static_cast<int>(layerGetWidth(S)), static_cast<int>(layerGetHeight(S))};
    frame.paint = region ? intersected(*region, 0, frame.layer) : frame.layer;
    frame.scale = layerGetScale(S);
    if (frame.paint.w <= 0 || frame.paint.h <= 0) return;
    int first = p1.enabled ? static_cast<int>(p1.size) : 0;
    int second = p2.enabled ? static_cast<int>(p2.size) : 0;
    int most = std::max(first, second), fewest = std::min(first, second);
    // Beyond the margin the band is nothing, so the scratch layers' edges (read clamped)
    // hold nothing either, as the whole layer's would.
    frame.work = intersected(frame.paint, workMargin(p1, p2, most, frame.scale), frame.layer);

    Scissor scissor;
    EngineLayer* E = scratch(frame);
    EngineLayer* F = scratch(frame);
    EngineLayer* G = p2.enabled ? scratch(frame) : nullptr;
    EngineLayer* H = p2.enabled ? scratch(frame) : nullptr;
    EngineLayer* paintCopy = p1.enabled && p2.enabled ? scratch(frame) : nullptr;
    if (!E || !F || (p2.enabled && (!G || !H)) || (p1.enabled && p2.enabled && !paintCopy)) {
        for (EngineLayer* layer : {E, F, G, H, paintCopy}) layerFree(layer);
        return;
    }

    // The paint takes its coverage; its alpha layer stays out of the draws below (it
    // would cover the paint twice) and comes back, cleared, at the end.
    EngineLayer* alphaLayer = layerGetAlphaLayer(S);
    const uint32_t alphaMode = S->alphaMode;
    if (alphaLayer) {
        takeCoverage(frame, programs, S, E);
        layerSetAlphaMode(S, 0, nullptr);
    }

    // The band: the edge map, widened one step per repetition. The pass with fewer
    // steps takes a copy once it has had them, the other the band after all of them.
    edgePass(frame, programs.edges, S, E, false);
    bool firstTakesCopy = p2.enabled && first < second;
    auto takeCopy = [&] {
        if (!p2.enabled) return;
        workPass(frame, programs.copy, E, G);
        workPass(frame, programs.copy, F, H);
    };
    if (fewest == 0) takeCopy();
    for (int step = 1; step <= most; ++step) {
        edgePass(frame, programs.edges, E, F, true);
        edgePass(frame, programs.edges, F, E, true);
        if (step == fewest) takeCopy();
    }
    // Pass 1 and pass 2 with their band and second layer.
    EngineLayer* band1 = firstTakesCopy ? G : E;
    EngineLayer* spare1 = firstTakesCopy ? H : F;
    EngineLayer* band2 = firstTakesCopy ? E : G;
    EngineLayer* spare2 = firstTakesCopy ? F : H;

    const float* bounds = layerGetBounds(S);
    // A layer with its opacity and nothing under it, replacing the pixels of another.
    auto drawPlain = [&](EngineLayer* layer, EngineLayer* into) {
        drawEdgesOver(frame, bounds, layer, nullptr, into, layerGetCompositingMode(layer), layerGetOpacity(layer));
    };

    // The paint's copy C (with its opacity), the first band over it into the paint, the
    // second band over the paint into C. Whichever took the last band goes into the
    // target: with the first pass alone that is the paint itself, since the copy still
    // holds the paint as it was.
    EngineLayer* result = S;
    EngineLayer* C = band1;
    if (p1.enabled) {
        shapeBand(frame, programs, p1, band1, spare1, S, O);
        drawPlain(S, C);
        drawEdgesOver(frame, bounds, spare1, C, S, p1.mode, p1.opacity);
        if (p2.enabled) {
            shapeBand(frame, programs, p2, band2, spare2, S, O);
            // The paint as a backdrop at full opacity: its pixels over the work box.
            workPass(frame, programs.copy, S, paintCopy);
            drawEdgesOver(frame, bounds, spare2, paintCopy, C, p2.mode, p2.opacity);
            result = C;
        }
    } else {
        drawPlain(S, C);
        result = C;
    }
    // GL cannot read the target while drawing into it: its pixels go through a copy of
    // the result's size. O has served its turn and is cleared at the end, so it holds
    // the copy when the result is the whole paint layer.
    EngineLayer* below = result == S ? O : (result == E ? F : E);
    float* tint = layerGetColor(below);
    const float savedTint[4] = {tint[0], tint[1], tint[2], tint[3]};
    std::fill_n(tint, 4, 1.f);
    pass(programs.copy, read(frame, T, frame.paint), below, boxOf(frame, below), frame.paint);
    drawEdgesOver(frame, bounds, result, below, T, layerGetCompositingMode(S), 1);
    std::copy_n(savedTint, 4, tint);
    for (EngineLayer* layer : {E, F, G, H, paintCopy}) layerFree(layer);
    Scissor::to(frame.paint);
    layerClear(S);
    layerClear(O);
    if (alphaLayer) layerSetAlphaMode(S, alphaMode, alphaLayer);
}
