#include "engine/canvas/PreviewComposition.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/EngineLockWait.h"
#include "engine/canvas/StepwiseComposition.h"
#include "engine/canvas/EngineStrokePass.h"
#include "engine/containers/EngineList.h"
#include "engine/gl/EngineGLState.h"
#include "engine/gl/EngineProgram.h"
#include "engine/layers/EngineLayer.h"
#include "engine/layers/LayerSnapshot.h"
#include "engine/overlays/GuidesOverlay.h"
#include "engine/textures/TextureLeases.h"

#include <memory>

struct EnginePreviewComposition {
    struct Entry {
        EngineLayer look;  // the layer's fields, drawing from the leased texture
        EngineTextureLease* lease = nullptr;
    };
    std::vector<std::unique_ptr<Entry>> layers;
    EngineLayer paper;  // where the paper lies (its bounds)
    float paperColor[4] = {0, 0, 0, 0};
    std::string paperTexture;
    float scale = 1;
    int32_t paperWidth = 0, paperHeight = 0;
    int width = 0, height = 0;
};

namespace {

// The GL state record of the thread's own context, made on first use under the lock;
// it keys that context's programs and textures.
EngineGLState& threadGLState() {
    thread_local EngineGLState state = [] {
        EngineGLState made;
        glStateInit(&made);
        return made;
    }();
    return state;
}

// A layer drawn here as the canvas draws it, from nothing but its texture and fields.
bool drawableAlone(const EngineLayer* layer) {
    if (layer->alphaLayer || layer->maskLayer || layer->fillAnimation) return false;
    for (const EngineGrainSlot& slot : layer->grains)
        if (slot.texture) return false;
    return true;
}

// A copy of the layer's fields for drawing `texture` with no link to the canvas's objects.
EngineLayer lookOf(const EngineLayer* layer, GLuint texture) {
    EngineLayer look = *layer;
    look.alphaLayer = look.auxiliaryLayer = look.maskLayer = nullptr;
    look.program = look.maskProgram = nullptr;
    look.paperTexture = nullptr;
    look.fillAnimation = nullptr;
    for (EngineGrainSlot& slot : look.grains) slot.texture = nullptr;
    look.buffers[0] = {texture, 0};
    look.buffers[1] = {};
    look.currentBuffer = 0;
    look.twoBuffers = false;
    return look;
}

}  // namespace

EnginePreviewComposition* previewCompositionTake(EngineCanvas* canvas, int width, int height) {
    if (!canvas || !canvas->paperLayer || width <= 0 || height <= 0) return nullptr;
    if (guidesIsVisible(canvas->guides)) return nullptr;
    auto composition = std::make_unique<EnginePreviewComposition>();
    uint32_t index = 0;
    for (EngineListNode* node = listFirstNode(canvas->layers); node; node = listNodeNext(node), ++index) {
        EngineLayer* layer = enginePointer<EngineLayer>(listNodeValue(node));
        if (layer == canvas->currentLayer && canvas->strokePass && canvas->strokePass->resultLayer(canvas, layer) != layer)
            break;
        const bool hidden = layerIsHidden(layer);
        if ((!hidden && index >= 2 && layerIsGrouped(layer)) || !drawableAlone(layer)) break;
        auto entry = std::make_unique<EnginePreviewComposition::Entry>();
        if (!hidden) {
            entry->lease = textureLeaseTake(layerGetTexture(layer), static_cast<int>(layerGetPixelWidth(layer)),
                                            static_cast<int>(layerGetPixelHeight(layer)));
            if (!entry->lease) break;
        }
        entry->look = lookOf(layer, 0);
        composition->layers.push_back(std::move(entry));
    }
    if (composition->layers.size() != listCount(canvas->layers)) {
        previewCompositionFree(composition.release());
        return nullptr;
    }
    composition->paper = lookOf(canvas->paperLayer, 0);
    const float* colour = layerGetPaperColor(canvas->paperLayer);
    for (int i = 0; i < 4; ++i) composition->paperColor[i] = colour[i];
    if (const char* name = layerGetPaperTextureName(canvas->paperLayer)) composition->paperTexture = name;
    composition->scale = canvas->scale;
    composition->paperWidth = canvas->paperWidth;
    composition->paperHeight = canvas->paperHeight;
    composition->width = width;
    composition->height = height;
    return composition.release();
}

bool previewCompositionRun(EnginePreviewComposition* composition, const PreviewStorage& storage, std::string& failure) {
    if (!composition) {
        failure = "nothing to compose";
        return false;
    }
    return canvasLocked([&] {
        EngineGLState& state = threadGLState();
        glStatePush(&state);
        // A stand-in canvas of the leased layers: the composition draws what it would
        // draw for the canvas, with this context's programs and framebuffers.
        EngineCanvas canvas;
        canvas.layers = listCreate();
        canvas.paperLayer = &composition->paper;
        canvas.scale = composition->scale;
        canvas.paperWidth = composition->paperWidth;
        canvas.paperHeight = composition->paperHeight;
        canvas.guidesPosition = -1;
        canvas.compositionBatchState = -1;
        // Where each layer's leased pixels are now: a paint since moved them to a copy.
        auto followLeases = [&] {
            bool all = true;
            for (auto& entry : composition->layers) {
                if (!entry->lease) continue;
                entry->look.buffers[0].texture = textureLeaseTexture(entry->lease);
                all = all && entry->look.buffers[0].texture;
            }
            return all;
        };
        bool leased = followLeases();
        for (auto& entry : composition->layers) {
            if (entry->lease) layerUpdateProgram(&entry->look);
            listAppend(canvas.layers, engineWord(&entry->look));
        }
        bool done = false;
        EngineLayer* flattened = leased ? layerCreate(GL_RGBA, composition->paperColor, nullptr, true,
                                                      static_cast<float>(composition->width),
                                                      static_cast<float>(composition->height), composition->scale)
                                        : nullptr;
        if (flattened) {
            if (!composition->paperTexture.empty()) layerSetPaperTexture(flattened, composition->paperTexture.c_str());
            // The painting thread waits for one layer's draw at most: between layers the
            // draws so far are finished (a leased texture may be painted on once the lock
            // is let go) and the lock goes round.
            canvasComposeLayersStepwise(&canvas, flattened, [&] {
                glFinish();
                glStatePop(&state);
                canvasLockYield();
                glStatePush(&state);
                leased = followLeases() && leased;
            });
            const auto width = static_cast<int>(layerGetPixelWidth(flattened));
            const auto height = static_cast<int>(layerGetPixelHeight(flattened));
            if (std::uint8_t* out = leased ? storage(width, height) : nullptr)
                done = textureReadPixels(layerGetTexture(flattened), width, height, out);
            layerFree(flattened);
        }
        // The leased textures are read by now: the thread that paints may write them.
        glFinish();
        for (auto& entry : composition->layers) {
            programRelease(entry->look.program);
            entry->look.program = nullptr;
        }
        listFree(canvas.layers);
        glStatePop(&state);
        if (!done) failure = leased ? "the picture could not be composed" : "a layer could not be kept for the picture";
        return done;
    });
}

void previewCompositionFree(EnginePreviewComposition* composition) {
    if (!composition) return;
    for (auto& entry : composition->layers) textureLeaseRelease(entry->lease);
    delete composition;
}
