/*
 * Maps pass type numbers to stroke pass objects and answers questions about a pass by checking its
 * type field before casting it down, since the base pointer alone does not tell which subclass it
 * is.
 */
#include "engine/passes/StrokePasses.h"

#include "engine/passes/StrokePassTypes.h"

#include <new>

// For types 2 to 5 a failed allocation yields null instead of throwing, so callers have to handle
// a null pass.
EngineStrokePass* strokePassCreate(int32_t type, uint8_t beginFlag) {
    switch (type) {
    case 2:
    case 4: return new (std::nothrow) PlainStrokePass(beginFlag);
    case 3: return new (std::nothrow) AlphaStrokePass(beginFlag);
    case 5: return new (std::nothrow) WetStrokePass(beginFlag);
    default: return strokePassCreateEmpty();
    }
}

EngineStrokePass* strokePassCreateOverride(int32_t compositingMode, float opacity) {
    return new (std::nothrow) OverrideStrokePass(compositingMode, opacity);
}

EngineLayer* strokePassGetLayer(EngineStrokePass* pass, int32_t index, uint8_t flag) {
    if (!pass) return nullptr;
    if (pass->type == 1) return index == 0 ? static_cast<OverrideStrokePass*>(pass)->strokeLayer() : nullptr;
    if (pass->type == 5) return static_cast<WetStrokePass*>(pass)->layerForUndo(index, flag);
    return nullptr;
}

bool strokePassHasPendingMerge(const EngineStrokePass* pass) {
    return pass && pass->type == 5 && static_cast<const WetStrokePass*>(pass)->pendingMerge();
}
