#include "documents/model/LayerEdits.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lumigra {

namespace {

// The first word of every command argument is the canvas it acts on; the undo bridge
// rewrites it to the canvas alive when the command runs.
struct FieldCommand {
    EngineCanvas* canvas;
    uint32_t index;
    int field;
    float value;
};

struct PixelsCommand {
    EngineCanvas* canvas;
    uint32_t index;
    int x, y, width, height;
    std::vector<uint8_t> pixels;
};

const char* fieldActionName(int field) {
    switch (field) {
    case 1: return "Set layer compositing mode";
    case 4: return "Set layer opacity";
    case 5: return "Set layer hidden";
    case 7: return "Set layer alpha locked";
    case 8: return "Set layer grouped";
    default: return "Set layer";
    }
}

float readField(EngineCanvas* canvas, uint32_t index, int field) {
    switch (field) {
    case 1: return float(canvasGetLayerCompositingMode(canvas, index));
    case 4: return canvasGetLayerOpacity(canvas, index);
    case 5: return canvasIsLayerHidden(canvas, index) ? 1 : 0;
    case 7: return canvasIsLayerAlphaLocked(canvas, index) ? 1 : 0;
    case 8: return canvasIsLayerGrouped(canvas, index) ? 1 : 0;
    default: return 0;
    }
}

void writeField(EngineCanvas* canvas, uint32_t index, int field, float value) {
    switch (field) {
    case 1: canvasSetLayerCompositingMode(canvas, index, uint32_t(value)); break;
    case 4: canvasSetLayerOpacity(canvas, index, value); break;
    case 5: canvasSetLayerHidden(canvas, index, value != 0); break;
    case 7: canvasSetLayerAlphaLocked(canvas, index, value != 0); break;
    case 8: canvasSetLayerGrouped(canvas, index, value != 0); break;
    default: break;
    }
}

void reportField(EngineCanvas* canvas, uint32_t index, int field) {
    if (!canvas->callbacks.layerFieldWasUpdated) return;
    EngineLayerEvent event{canvas->userData, canvasGetLayer(canvas, index), field, int32_t(index), -1};
    canvas->callbacks.layerFieldWasUpdated(&event);
}

template <typename Command>
void freeCommand(void* argument) {
    delete static_cast<Command*>(argument);
}

template <typename Command>
void registerCommand(EngineCanvas* canvas, Command* command, void (*perform)(void*), const char* name) {
    if (!canvas->callbacks.registerUndo) {
        delete command;
        return;
    }
    EngineUndoCommand undo{canvas->userData, perform, &freeCommand<Command>, command, name};
    canvas->callbacks.registerUndo(&undo);
}

void registerField(EngineCanvas* canvas, uint32_t index, int field, float oldValue);

void performField(void* argument) {
    auto* command = static_cast<FieldCommand*>(argument);
    EngineCanvas* canvas = command->canvas;
    if (!canvas) return;
    canvasLocked([&] {
        if (!canvasGetLayer(canvas, command->index)) return;
        registerField(canvas, command->index, command->field, readField(canvas, command->index, command->field));
        writeField(canvas, command->index, command->field, command->value);
        reportField(canvas, command->index, command->field);
    });
}

void registerField(EngineCanvas* canvas, uint32_t index, int field, float oldValue) {
    registerCommand(canvas, new FieldCommand{canvas, index, field, oldValue}, &performField, fieldActionName(field));
}

// Copies the rectangle out of (or into) a locked buffer.
void copyRect(EngineLayer* layer, uint8_t* base, const PixelsCommand& c, std::vector<uint8_t>& out, bool into) {
    const size_t bpp = layerGetBytesPerPixel(layer), stride = layerGetBytesPerRow(layer);
    const size_t row = size_t(c.width) * bpp;
    if (!into) out.resize(row * size_t(c.height));
    for (int r = 0; r < c.height; ++r) {
        uint8_t* line = base + size_t(c.y + r) * stride + size_t(c.x) * bpp;
        if (into) std::memcpy(line, out.data() + size_t(r) * row, row);
        else std::memcpy(out.data() + size_t(r) * row, line, row);
    }
}

bool clampRect(EngineLayer* layer, PixelsCommand& c) {
    const int w = int(layerGetPixelWidth(layer)), h = int(layerGetPixelHeight(layer));
    int x0 = std::max(0, c.x), y0 = std::max(0, c.y);
    int x1 = std::min(w, c.x + c.width), y1 = std::min(h, c.y + c.height);
    if (x1 <= x0 || y1 <= y0) return false;
    c.x = x0, c.y = y0, c.width = x1 - x0, c.height = y1 - y0;
    return true;
}

void performPixels(void* argument) {
    auto* command = static_cast<PixelsCommand*>(argument);
    EngineCanvas* canvas = command->canvas;
    if (!canvas) return;
    canvasSynchronized(canvas, [&] {
        EngineLayer* layer = canvasGetLayer(canvas, command->index);
        if (!layer) return;
        uint8_t* base = layerLockPixels(layer, false);
        if (!base) return;
        auto* inverse = new PixelsCommand{canvas, command->index, command->x, command->y, command->width,
                                          command->height, {}};
        copyRect(layer, base, *inverse, inverse->pixels, false);
        copyRect(layer, base, *command, command->pixels, true);
        layerUnlockPixels(layer);
        canvasSetNeedsDisplayInRect(canvas, 0, 0, canvasGetWidth(canvas), canvasGetHeight(canvas));
        registerCommand(canvas, inverse, &performPixels, "Set layer");
        reportField(canvas, command->index, 2);
    });
}

}  // namespace

void canvasSetLayerFieldWithUndo(EngineCanvas* canvas, uint32_t index, int field, float value) {
    if (!canvas) return;
    canvasLocked([&] {
        if (!canvasGetLayer(canvas, index)) return;
        registerField(canvas, index, field, readField(canvas, index, field));
        writeField(canvas, index, field, value);
    });
}

void canvasRegisterLayerPixelsUndo(EngineCanvas* canvas, uint32_t index, int x, int y, int width, int height) {
    if (!canvas) return;
    canvasSynchronized(canvas, [&] {
        EngineLayer* layer = canvasGetLayer(canvas, index);
        if (!layer) return;
        auto* command = new PixelsCommand{canvas, index, x, y, width, height, {}};
        if (!clampRect(layer, *command)) {
            delete command;
            return;
        }
        const uint8_t* base = layerLockPixels(layer, true);
        if (!base) {
            delete command;
            return;
        }
        copyRect(layer, const_cast<uint8_t*>(base), *command, command->pixels, false);
        layerUnlockPixels(layer);
        registerCommand(canvas, command, &performPixels, "Set layer");
    });
}

void canvasClearLayerWithUndo(EngineCanvas* canvas, uint32_t index) {
    if (!canvas) return;
    canvasSynchronized(canvas, [&] {
        EngineLayer* layer = canvasGetLayer(canvas, index);
        if (!layer) return;
        canvasRegisterLayerPixelsUndo(canvas, index, 0, 0, int(layerGetPixelWidth(layer)),
                                      int(layerGetPixelHeight(layer)));
        canvasClearLayer(canvas, index);
        layerSetEmpty(layer, true);
    });
}

}  // namespace lumigra
