#pragma once

// Dabs laid but not yet drawn. A stroke with an alpha pass stamps every segment twice,
// coverage into one target and colour into another; drawn as laid, each segment would
// switch framebuffers twice, and a software rasteriser finishes all queued work at each
// switch. While a list is set, the stamping brushes hand their batches to it instead of
// GL (everything else, the random draws included, happens as it would); the owner of the
// targets later binds each target once and draws its list there, in the order laid.
//
// A batch keeps what its draw needs: the program, blending, shader colours, textures,
// and a copy of its vertices. Consecutive batches that differ only in their vertices
// become one draw.

#include "engine/brushes/Brush.h"

#include <cstddef>
#include <vector>

class BrushDrawList {
public:
    // The mask centre batches laid from now on are drawn with (none: the target itself).
    void setMaskCentre(const float* centre);

    void addBatch(const BrushDrawState& state, const Brush::Vertex* vertices, const Brush::TextureVertex* textureVertices,
                  int quads);
    // The target filled with white (the coverage of a stroke that laid nothing).
    void addWhiteFill();

    bool empty() const { return draws_.empty(); }
    void clear();

    // Draws the list into its target: bindTarget(centre) binds it for a run of draws
    // with one mask centre (null for none), endTarget ends the run.
    template <typename Bind, typename End>
    void drawInto(Bind&& bindTarget, End&& endTarget);

private:
    struct Draw {
        BrushDrawState state;
        bool whiteFill = false;
        bool hasCentre = false;
        float centre[2] = {0, 0};
        std::size_t firstVertex = 0;
        int quads = 0;
    };
    bool sameTarget(const Draw& a, const Draw& b) const;
    void drawRun(std::size_t begin, std::size_t end) const;

    std::vector<Draw> draws_;
    std::vector<Brush::Vertex> vertices_;
    std::vector<Brush::TextureVertex> textureVertices_;
    bool hasCentre_ = false;
    float centre_[2] = {0, 0};
};

// The list the stamping brushes lay into while set; none: they draw at once.
void brushSetDrawList(BrushDrawList* list);
BrushDrawList* brushDrawList();

template <typename Bind, typename End>
void BrushDrawList::drawInto(Bind&& bindTarget, End&& endTarget) {
    std::size_t begin = 0;
    while (begin < draws_.size()) {
        std::size_t end = begin + 1;
        while (end < draws_.size() && sameTarget(draws_[begin], draws_[end])) ++end;
        bindTarget(draws_[begin].hasCentre ? draws_[begin].centre : nullptr);
        drawRun(begin, end);
        endTarget();
        begin = end;
    }
    clear();
}
