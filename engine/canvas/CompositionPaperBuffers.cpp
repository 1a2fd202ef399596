/*
 * Keeps one box per canvas, in paperStaleBox, of the pixels where the paper's other buffer may lag
 * behind the current one. A composition takes its draw box, prepares with it, draws, then reports
 * the same box as composed. Preparing can shrink the stale box to nothing; composing or losing the
 * buffer grows it.
 */
#include "engine/canvas/CompositionPaperBuffers.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"

#include <algorithm>

namespace {

CompositionBox staleBox(const EngineCanvas* canvas) {
    const int32_t* s = canvas->paperStaleBox;
    return {s[0], s[1], s[2], s[3]};
}

// An empty box is stored with zero size, so the negative sizes intersection can return are not
// kept.
void setStaleBox(EngineCanvas* canvas, const CompositionBox& box) {
    int32_t* s = canvas->paperStaleBox;
    s[0] = box.x, s[1] = box.y, s[2] = box.empty() ? 0 : box.w, s[3] = box.empty() ? 0 : box.h;
}

CompositionBox wholePaper(const EngineLayer* paper) {
    return {0, 0, static_cast<int32_t>(layerGetWidth(paper)), static_cast<int32_t>(layerGetHeight(paper))};
}

// Boxes that do not meet give a negative size, which empty() counts as none: a paper 100 wide and
// a scissor from x 120, 10 wide, give w = 100 - 120 = -20.
CompositionBox intersection(const CompositionBox& a, const CompositionBox& b) {
    int32_t x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int32_t x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Empty boxes are skipped first; otherwise {0, 0, 0, 0} would stretch the result to the origin.
CompositionBox boundingBox(const CompositionBox& a, const CompositionBox& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int32_t x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool contains(const CompositionBox& outer, const CompositionBox& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

CompositionBox compositionPaperDrawBox(const EngineCanvas* canvas) {
    const EngineLayer* paper = canvas->paperLayer;
    if (!paper) return {};
    CompositionBox whole = wholePaper(paper);
    if (!glIsEnabled(GL_SCISSOR_TEST)) return whole;
    GLint scissor[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    return intersection(whole, {scissor[0], scissor[1], scissor[2], scissor[3]});
}

void compositionPaperPrepare(EngineCanvas* canvas, const CompositionBox& box) {
    EngineLayer* paper = canvas->paperLayer;
    CompositionBox stale = staleBox(canvas);
    // When the box covers the stale part, the stale box stays set: the composition rewrites that
    // area and compositionPaperComposed records it again.
    if (!paper || stale.empty() || contains(box, stale)) return;
    GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    GLint scissor[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    glEnable(GL_SCISSOR_TEST);
    // The scissor limits the copy to the stale pixels.
    glScissor(stale.x, stale.y, stale.w, stale.h);
    layerCopyToBackBuffer(paper);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    if (!scissored) glDisable(GL_SCISSOR_TEST);
    setStaleBox(canvas, {});
}

void compositionPaperComposed(EngineCanvas* canvas, const CompositionBox& box) {
    setStaleBox(canvas, boundingBox(staleBox(canvas), box));
}

void compositionPaperOtherBufferLost(EngineCanvas* canvas) {
    if (canvas->paperLayer) setStaleBox(canvas, wholePaper(canvas->paperLayer));
}

void compositionPaperBuffersMatch(EngineCanvas* canvas) { setStaleBox(canvas, {}); }
