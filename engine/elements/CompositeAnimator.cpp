/*
 * Fans each stroke call out to the children in the order they were added, so when two children
 * write the same property in one call, the later one's value stays. The composite owns its
 * children: addChild makes them through a create function, and the destructor frees them through
 * the operation stored beside them.
 */
#include "engine/elements/CompositeAnimator.h"

#include <algorithm>
#include <new>

CompositeAnimator::~CompositeAnimator()
{
    for (auto& child : children_)
        child.release();
}

void CompositeAnimator::bindCanvas(EngineCanvas* canvas)
{
    // The base class stores the canvas that addChild reads later, so children added after binding
    // get it too.
    EngineAnimator::bindCanvas(canvas);
    for (auto& child : children_)
        child.element->bindCanvas(canvas);
}

void CompositeAnimator::beginStroke(uint64_t timestampUs, bool pencil)
{
    for (auto& child : children_)
        child.element->beginStroke(timestampUs, pencil);
}

void CompositeAnimator::addPoint(const EngineAnimatorPoint& point)
{
    for (auto& child : children_)
        child.element->addPoint(point);
}

void CompositeAnimator::updateAlongSegment(const EngineAnimatorSegment& segment)
{
    for (auto& child : children_)
        child.element->updateAlongSegment(segment);
}

void CompositeAnimator::applyMidValue()
{
    for (auto& child : children_)
        child.element->applyMidValue();
}

void CompositeAnimator::recordValues(const EngineAnimatorSegment& segment, EngineAnimatorValues& values)
{
    for (auto& child : children_)
        child.element->recordValues(segment, values);
}

void CompositeAnimator::applyRecordedValues(const EngineAnimatorSegment& segment, const EngineAnimatorValues& values)
{
    for (auto& child : children_)
        child.element->applyRecordedValues(segment, values);
}

void CompositeAnimator::endStroke()
{
    for (auto& child : children_)
        child.element->endStroke();
}

float CompositeAnimator::endDistance() const
{
    // Starting at 0 means an empty composite asks for no delay. Children answering 0, 30 and 12
    // give 30.
    float largest = 0.0f;
    for (const auto& child : children_)
        largest = std::max(largest, child.element->endDistance());
    return largest;
}

EngineAnimator* CompositeAnimator::addChild(EngineAnimatorCreate create, EngineElementFree free)
{
    // Without a free operation the child could not be released later, so nothing is constructed.
    if (create == nullptr || free == nullptr)
        return nullptr;
    EngineAnimator* child = create();
    if (child == nullptr)
        return nullptr;
    child->bindCanvas(canvas());
    children_.push_back({child, free});
    return child;
}

EngineAnimator* compositeAnimatorCreate()
{
    return new (std::nothrow) CompositeAnimator();
}

void compositeAnimatorFree(EngineElement* element)
{
    // The cast is unchecked: pass only elements made by compositeAnimatorCreate.
    delete static_cast<CompositeAnimator*>(element);
}

EngineAnimator* compositeAnimatorAddChild(EngineAnimator* composite, EngineAnimatorCreate create,
                                          EngineElementFree free)
{
    // The cast gives null both for a null composite and for an animator of another kind.
    auto* group = dynamic_cast<CompositeAnimator*>(composite);
    return group != nullptr ? group->addChild(create, free) : nullptr;
}
