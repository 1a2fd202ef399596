#pragma once

// A chain of filters: each child's output is the next child's input; with no children
// the points pass through unchanged.

#include "engine/elements/EngineFilter.h"

#include <vector>

class CompositeFilter final : public EngineFilter {
public:
    ~CompositeFilter() override;

    void bindCanvas(EngineCanvas* canvas) override;
    void beginStroke(uint64_t timestampUs) override;
    void filter(const EngineFloatList& input, EngineFloatList& output, uint64_t timestampUs) override;
    void endStroke() override;

    // Constructs a child, binds it to this composite's canvas and appends it; none when
    // the constructor fails.
    EngineFilter* addChild(EngineFilterCreate create, EngineElementFree free);
    const std::vector<EngineHeld<EngineFilter>>& children() const { return children_; }

private:
    std::vector<EngineHeld<EngineFilter>> children_;
    EngineFloatList stage_;
    EngineFloatList scratch_;
};

EngineFilter* compositeFilterCreate();
void compositeFilterFree(EngineElement* element);
// The composite must be a CompositeFilter; anything else gets no child (none is returned).
EngineFilter* compositeFilterAddChild(EngineFilter* composite, EngineFilterCreate create, EngineElementFree free);
