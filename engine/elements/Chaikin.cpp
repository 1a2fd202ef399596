/*
 * Smooths a stroke as it arrives by applying two rounds of quarter-point corner cutting in one
 * step. Points from filter pass through a three-point history that lasts between calls, so a
 * stroke may be split into batches; beginStroke and endStroke empty it.
 */
#include "engine/elements/Chaikin.h"

#include <new>

namespace {

void appendBlend(EngineFloatList& output, float wa, float ax, float ay, float wb, float bx, float by,
                 float wc = 0.0f, float cx = 0.0f, float cy = 0.0f)
{
    output.push_back(wa * ax + wb * bx + wc * cx);
    output.push_back(wa * ay + wb * by + wc * cy);
}

} // namespace

void Chaikin::beginStroke(uint64_t)
{
    // Old points can stay in history_, since each slot is rewritten before count_ lets it be read.
    count_ = 0;
}

void Chaikin::endStroke()
{
    count_ = 0;
}

void Chaikin::filter(const EngineFloatList& input, EngineFloatList& output, uint64_t)
{
    // Testing i + 1 keeps an empty list from wrapping below zero and drops an unpaired last value.
    for (size_t i = 0; i + 1 < input.size(); i += 2)
        addPoint({input[i], input[i + 1]}, output);
}

void Chaikin::addPoint(Point point, EngineFloatList& output)
{
    if (count_ < 3) {
        history_[count_++] = point;
    } else {
        history_[0] = history_[1];
        history_[1] = history_[2];
        history_[2] = point;
    }

    // An open curve keeps its first point: corner cutting alone would begin the line
    // three eighths of the way along its first segment.
    if (count_ == 1) {
        appendBlend(output, 1.0f, point.x, point.y, 0.0f, point.x, point.y);
    } else if (count_ == 2) {
        const Point& h0 = history_[0];
        const Point& h1 = history_[1];
        appendBlend(output, 0.625f, h0.x, h0.y, 0.375f, h1.x, h1.y);
        appendBlend(output, 0.375f, h0.x, h0.y, 0.625f, h1.x, h1.y);
    } else if (count_ == 3) {
        const Point& a = history_[0];
        const Point& b = history_[1];
        const Point& c = history_[2];
        // Two blends round the corner at b, then two lie on segment bc. For x values 0, 8, 16 this
        // appends 7, 9, 11, 13, continuing the earlier 0, 3, 5.
        appendBlend(output, 0.1875f, a.x, a.y, 0.75f, b.x, b.y, 0.0625f, c.x, c.y);
        appendBlend(output, 0.0625f, a.x, a.y, 0.75f, b.x, b.y, 0.1875f, c.x, c.y);
        appendBlend(output, 0.625f, b.x, b.y, 0.375f, c.x, c.y);
        appendBlend(output, 0.375f, b.x, b.y, 0.625f, c.x, c.y);
    }
}

EngineFilter* chaikinCreate()
{
    return new (std::nothrow) Chaikin();
}

void chaikinFree(EngineElement* element)
{
    // The cast is unchecked, so element must be a Chaikin or null.
    delete static_cast<Chaikin*>(element);
}
