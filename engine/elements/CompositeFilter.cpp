/*
 * Runs a batch of points through the children in order, using two member lists as alternating
 * buffers so their storage is reused between batches. The caller's input is only read, and results
 * are appended after whatever the output already holds. Children are owned and are freed through
 * their stored free operations.
 */
#include "engine/elements/CompositeFilter.h"

#include <new>

CompositeFilter::~CompositeFilter()
{
    for (auto& child : children_)
        child.release();
}

void CompositeFilter::bindCanvas(EngineCanvas* canvas)
{
    EngineFilter::bindCanvas(canvas);
    for (auto& child : children_)
        child.element->bindCanvas(canvas);
}

void CompositeFilter::beginStroke(uint64_t timestampUs)
{
    for (auto& child : children_)
        child.element->beginStroke(timestampUs);
}

void CompositeFilter::endStroke()
{
    for (auto& child : children_)
        child.element->endStroke();
}

void CompositeFilter::filter(const EngineFloatList& input, EngineFloatList& output, uint64_t timestampUs)
{
    if (children_.empty()) {
        output.insert(output.end(), input.begin(), input.end());
        return;
    }
    stage_.assign(input.begin(), input.end());
    for (auto& child : children_) {
        // Filters append, so leftovers in this list would be passed on as extra points.
        scratch_.clear();
        // A child runs even when the stage before it produced no points, so it still sees the
        // batch's timestamp.
        child.element->filter(stage_, scratch_, timestampUs);
        // After the swap stage_ holds this child's output, ready as the next child's input or as
        // the final result.
        stage_.swap(scratch_);
    }
    output.insert(output.end(), stage_.begin(), stage_.end());
}

EngineFilter* CompositeFilter::addChild(EngineFilterCreate create, EngineElementFree free)
{
    if (create == nullptr || free == nullptr)
        return nullptr;
    EngineFilter* child = create();
    if (child == nullptr)
        return nullptr;
    child->bindCanvas(canvas());
    children_.push_back({child, free});
    return child;
}

EngineFilter* compositeFilterCreate()
{
    return new (std::nothrow) CompositeFilter();
}

void compositeFilterFree(EngineElement* element)
{
    delete static_cast<CompositeFilter*>(element);
}

EngineFilter* compositeFilterAddChild(EngineFilter* composite, EngineFilterCreate create, EngineElementFree free)
{
    auto* chain = dynamic_cast<CompositeFilter*>(composite);
    return chain != nullptr ? chain->addChild(create, free) : nullptr;
}
