/*
 * Manages how long a preset lives. Loading by name looks in the shared registry first; on a miss
 * it parses the named XML resource and stores the result under that name. The registry's entry
 * adds no reference of its own, so releasing the last reference takes the entry out and then
 * deletes the preset.
 */
#include "engine/containers/EngineMap.h"
#include "engine/gl/EngineGLState.h"
#include "engine/presets/EnginePreset.h"
#include "engine/resources/EngineResources.h"

EnginePreset::EnginePreset()
{
    grains[0].randomOffset = 1;
    darkenEdges[0].enabled = 1;
}

EnginePreset::~EnginePreset()
{
    // The animator writes into the brush; it goes first.
    animator.release();
    filter.release();
    brush.release();
}

EnginePreset* presetLoad(EngineCanvas* canvas, const char* name)
{
    if (name == nullptr)
        return nullptr;
    EngineMap* cache = presetRegistry();
    if (cache != nullptr) {
        if (auto* cached = enginePointer<EnginePreset>(mapGet(cache, mapStringKey(name)))) {
            presetRetain(cached);
            return cached;
        }
    }
    EngineResource resource = resourceLoadData(name);
    if (resource.length == 0) {
        resourceDataRelease(&resource);
        return nullptr;
    }
    EnginePreset* preset = presetCreateFromXML(canvas, resource.bytes, resource.length);
    resourceDataRelease(&resource);
    if (preset == nullptr)
        return nullptr;
    preset->cacheName = name;
    if (cache != nullptr)
        mapSet(cache, mapStringKey(name), engineWord(preset));
    return preset;
}

void presetRetain(EnginePreset* preset)
{
    if (preset != nullptr)
        ++preset->refcount;
}

void presetRelease(EnginePreset* preset)
{
    if (preset == nullptr || --preset->refcount > 0)
        return;
    if (preset->cacheName) {
        EngineMap* cache = presetRegistry();
        // The name may by now belong to a different preset, so the entry goes only if it still
        // points to this one; removing it blindly would drop a live preset from the registry.
        if (cache != nullptr && mapGet(cache, mapStringKey(preset->cacheName->c_str())) == engineWord(preset))
            mapRemove(cache, mapStringKey(preset->cacheName->c_str()));
    }
    delete preset;
}
