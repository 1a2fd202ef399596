#pragma once

#include "engine/input/EngineInputEvents.h"

#include <memory>
#include <vector>

// An owned copy of a touch record, freed with the record's own free function.
struct TouchCopyDeleter {
    void operator()(EngineTouchEvent* event) const { eventTouchFree(event); }
};
using TouchCopy = std::unique_ptr<EngineTouchEvent, TouchCopyDeleter>;

inline TouchCopy copyTouch(const EngineTouchEvent* event) { return TouchCopy(eventTouchCopy(event)); }
inline TouchCopy copyTouchWithPhase(const EngineTouchEvent* event, int32_t phase) {
    TouchCopy copy = copyTouch(event);
    if (copy) copy->phase = phase;
    return copy;
}
