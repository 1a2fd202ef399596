/*
 * Copies a layer's placement and blend settings by value, so the result can be kept and compared
 * after the layer changes; a setting not copied here goes unnoticed by such a comparison.
 */
#include "engine/layers/LayerLook.h"

#include "engine/layers/EngineLayer.h"

#include <algorithm>

EngineLayerLook layerGetLook(const EngineLayer* layer) {
    EngineLayerLook look;
    std::copy_n(layer->center, 2, look.center);
    std::copy_n(layer->size, 2, look.size);
    look.rotation = layer->rotation;
    std::copy_n(layer->color, 4, look.color);
    look.blendSource = layer->blendSource;
    look.blendDestination = layer->blendDestination;
    look.compositingMode = layer->compositingMode;
    look.alphaMode = layer->alphaMode;
    look.alphaLevel = layer->alphaLevel;
    look.wetOpacity = layer->wetOpacity;
    look.compositeAlphaLocked = layer->compositeAlphaLocked;
    return look;
}
