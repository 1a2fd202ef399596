/*
 * Records brush quads together with the GL state they need, and replays them later in the same
 * order. While a list is active, brushes add batches and white fills to it instead of drawing;
 * neighbouring batches with equal state and mask centre grow into one draw. drawRun then sets up
 * each draw's state, points GL at the stored vertices and detaches them again.
 */
#include "engine/brushes/BrushDrawList.h"

#include "engine/gl/EngineGLState.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>

namespace {

// Not owned here. Null means brushes draw directly, so it has to be reset before the list it
// points to is destroyed.
BrushDrawList* activeList = nullptr;

// Two-byte indices reach 65536 vertices: 16384 quads a draw.
constexpr int kQuadsPerDraw = 16384;

const std::vector<GLushort>& quadIndices() {
    static const std::vector<GLushort> table = [] {
        std::vector<GLushort> indices(static_cast<std::size_t>(kQuadsPerDraw) * 6);
        for (int q = 0; q < kQuadsPerDraw; ++q) {
            // Quad 1 starts at vertex 4 and gives 4, 5, 6 and 5, 7, 6. The last quad starts at
            // 65532 and ends at 65535, the highest two-byte index.
            const auto base = static_cast<GLushort>(4 * q);
            const GLushort quad[6] = {base, static_cast<GLushort>(base + 1), static_cast<GLushort>(base + 2),
                                      static_cast<GLushort>(base + 1), static_cast<GLushort>(base + 3),
                                      static_cast<GLushort>(base + 2)};
            std::copy(quad, quad + 6, indices.begin() + q * 6);
        }
        return indices;
    }();
    return table;
}

}  // namespace

void brushSetDrawList(BrushDrawList* list) { activeList = list; }
BrushDrawList* brushDrawList() { return activeList; }

bool BrushDrawState::sameAs(const BrushDrawState& other) const {
    // Colours are compared byte by byte, so 0 and -0 count as different; that costs a merge but
    // not correctness.
    return program == other.program && blendSrcFactor == other.blendSrcFactor &&
           blendDstFactor == other.blendDstFactor && maxEquation == other.maxEquation && textured == other.textured &&
           dab == other.dab && texture == other.texture && std::memcmp(colors, other.colors, sizeof colors) == 0;
}

void BrushDrawState::apply() const {
    glStateUseProgram(program);
    glStateSetBlend(blendSrcFactor, blendDstFactor);
    // The model view is selected first because the matrix calls do not name the matrix they
    // change.
    glStateSelectModelView();
    matrixIdentity();
    matrixTranslate(0, 0, -1);
    glStateSetColor(colors[0], 0, program);
    if (textured) {
        glStateSetColor(colors[1], 1, program);
        glStateSetColor(colors[2], 2, program);
    }
    glStateSetTexture(dab, 0, program);
    if (textured) glStateSetTexture(texture, 1, program);
}

// Applies to draws added afterwards; those already recorded keep the centre they were given.
void BrushDrawList::setMaskCentre(const float* centre) {
    hasCentre_ = centre != nullptr;
    centre_[0] = centre ? centre[0] : 0;
    centre_[1] = centre ? centre[1] : 0;
}

bool BrushDrawList::sameTarget(const Draw& a, const Draw& b) const {
    return a.hasCentre == b.hasCentre && (!a.hasCentre || (a.centre[0] == b.centre[0] && a.centre[1] == b.centre[1]));
}

void BrushDrawList::addBatch(const BrushDrawState& state, const Brush::Vertex* vertices,
                             const Brush::TextureVertex* textureVertices, int quads) {
    if (quads <= 0) return;
    Draw draw;
    draw.state = state;
    draw.hasCentre = hasCentre_;
    draw.centre[0] = centre_[0];
    draw.centre[1] = centre_[1];
    const std::size_t count = static_cast<std::size_t>(quads) * 4;
    // Only the last draw may grow, since blending depends on order. Its vertices end where the new
    // ones begin, so raising the count is enough: 64 quads and then 10 become one draw of 74.
    const bool extendsLast = !draws_.empty() && !draws_.back().whiteFill && sameTarget(draws_.back(), draw) &&
                             draws_.back().state.sameAs(state);
    if (extendsLast) {
        draws_.back().quads += quads;
    } else {
        draw.firstVertex = vertices_.size();
        draw.quads = quads;
        draws_.push_back(draw);
    }
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    // Both vertex arrays stay equally long so that one index serves both. After two untextured
    // quads, a textured one starts at 8 in each; the resize fills the gap.
    if (state.textured && textureVertices)
        textureVertices_.insert(textureVertices_.end(), textureVertices, textureVertices + count);
    else
        textureVertices_.resize(vertices_.size());
}

void BrushDrawList::addWhiteFill() {
    Draw draw;
    draw.whiteFill = true;
    draw.hasCentre = hasCentre_;
    draw.centre[0] = centre_[0];
    draw.centre[1] = centre_[1];
    draw.firstVertex = vertices_.size();
    draws_.push_back(draw);
}

// The mask centre is kept and applies to the next draws.
void BrushDrawList::clear() {
    draws_.clear();
    vertices_.clear();
    textureVertices_.clear();
}

// Each draw sets up the state its batch was laid with, as a brush binding does, and
// gives its arrays and textures back after it.
void BrushDrawList::drawRun(std::size_t begin, std::size_t end) const {
    const std::vector<GLushort>& indices = quadIndices();
    for (std::size_t i = begin; i < end; ++i) {
        const Draw& draw = draws_[i];
        if (draw.whiteFill) {
            glClearColor(1, 1, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            continue;
        }
        const BrushDrawState& state = draw.state;
        EngineProgram* program = state.program;
        state.apply();
        for (int done = 0; done < draw.quads; done += kQuadsPerDraw) {
            const int quads = std::min(kQuadsPerDraw, draw.quads - done);
            // Indices restart at 0 for each chunk, so the array pointers move instead: 20000 quads
            // are drawn as 16384 and then 3616, the second chunk starting 65536 vertices on.
            const std::size_t first = draw.firstVertex + static_cast<std::size_t>(done) * 4;
            if (state.textured) {
                constexpr int32_t stride = sizeof(Brush::TextureVertex);
                glStateSetTexCoordArray(textureVertices_[first].coord, 1, stride, program);
                glStateSetColorArray(textureVertices_[first].blendFactors, 1, stride, program);
            }
            constexpr int32_t stride = sizeof(Brush::Vertex);
            glStateSetTexCoordArray(vertices_[first].uv, 0, stride, program);
            glStateSetPositionArray(vertices_[first].position, stride, program);
            glStateSetColorArray(vertices_[first].color, 0, stride, program);
            // Without a program nothing is drawn, but the loop still ends in the clean-up below.
            if (!program) continue;
            if (state.maxEquation) glBlendEquation(GL_MAX_EXT);
            glStateDrawElements(GL_TRIANGLES, 6 * quads, GL_UNSIGNED_SHORT, indices.data(), program);
            if (state.maxEquation) glBlendEquation(GL_FUNC_ADD);
        }
        // The arrays point into this list's own vectors, whose storage can move when more is
        // added, so GL must not keep the addresses.
        glStateSetTexCoordArray(nullptr, 0, 0, program);
        glStateSetPositionArray(nullptr, 0, program);
        glStateSetColorArray(nullptr, 0, 0, program);
        if (state.textured) {
            glStateSetTexCoordArray(nullptr, 1, 0, program);
            glStateSetColorArray(nullptr, 1, 0, program);
            glStateReleaseTexture(1);
        }
        glStateReleaseTexture(0);
        glStateSelectNone();
    }
}
