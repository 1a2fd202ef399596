#pragma once

// Holds several animators and forwards every stroke operation to each, in order.

#include "engine/elements/EngineAnimator.h"

#include <vector>

class CompositeAnimator final : public EngineAnimator {
public:
    ~CompositeAnimator() override;

    void bindCanvas(EngineCanvas* canvas) override;
    void beginStroke(uint64_t timestampUs, bool pencil) override;
    void addPoint(const EngineAnimatorPoint& point) override;
    void updateAlongSegment(const EngineAnimatorSegment& segment) override;
    void applyMidValue() override;
    void recordValues(const EngineAnimatorSegment& segment, EngineAnimatorValues& values) override;
    void applyRecordedValues(const EngineAnimatorSegment& segment, const EngineAnimatorValues& values) override;
    void endStroke() override;
    // The largest end distance of the children, through nested composites.
    float endDistance() const override;

    EngineAnimator* addChild(EngineAnimatorCreate create, EngineElementFree free);
    const std::vector<EngineHeld<EngineAnimator>>& children() const { return children_; }

private:
    std::vector<EngineHeld<EngineAnimator>> children_;
};

EngineAnimator* compositeAnimatorCreate();
void compositeAnimatorFree(EngineElement* element);
// The composite must be a CompositeAnimator; anything else gets no child (none is returned).
EngineAnimator* compositeAnimatorAddChild(EngineAnimator* composite, EngineAnimatorCreate create,
                                          EngineElementFree free);
