#pragma once

// Shared by the tools tests: a fresh object store with the tool entities (closed and
// opened again for a "restart"), tools made from their list entries, and a headless canvas
// that paints one pencil stroke with a preset and reads the layer back.

#include "app/coredata/CoreDataManager.h"
#include "common/ExternalTool.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/UserDefaults.h"
#include "canvas/tools/ToolCase.h"
#include "engine/core/EngineTestHost.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/passes/StrokePasses.h"
#include "engine/presets/EnginePreset.h"
#include "engine/presets/PresetSettings.h"
#include "engine/presets/PresetStroke.h"
#include "engine/tools/CanvasTools.h"
#include "tools/settings/ToolSettings.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace lumigra::testing {

// CTest runs the cases of this program in parallel with one LUMIGRA_HOME: each process
// takes a private home, so removing its store never pulls the file from under another.
inline void freshStore() {
    static TemporaryFolder home;
    platform::AppPaths::setHomeOverride(home.path().string());
    platform::UserDefaults::resetStandard();
    ToolSettings::registerEntities();
    CoreDataManager::resetSharedManager();
    const std::string path = CoreDataManager::sharedManager().storePath();
    CoreDataManager::resetSharedManager();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

// Closes the store and opens it again, as a new launch of the app would.
inline void restartStore() { CoreDataManager::resetSharedManager(); }

inline std::shared_ptr<Tool> brushTool(const std::string& path) {
    return std::dynamic_pointer_cast<Tool>(
        ToolCaseElement::elementWithPropertyList({{"type", platform::Value("tool")}, {"path", platform::Value(path)}}));
}

struct LayerStats {
    double meanAlpha = 0;   // over the whole layer, 0–255
    double painted = 0;     // pixels with any alpha
    double alphaVariance = 0;  // over every pixel
    double meanRed = 0, meanGreen = 0, meanBlue = 0;  // premultiplied, over the whole layer
};

inline LayerStats statsOf(const std::vector<uint8_t>& rgba) {
    LayerStats s;
    const size_t n = rgba.size() / 4;
    double sum = 0, sumSq = 0;
    for (size_t i = 0; i < n; ++i) {
        const double a = rgba[i * 4 + 3];
        s.meanAlpha += a;
        s.meanRed += rgba[i * 4];
        s.meanGreen += rgba[i * 4 + 1];
        s.meanBlue += rgba[i * 4 + 2];
        if (a > 0) ++s.painted;
        sum += a;
        sumSq += a * a;
    }
    s.meanAlpha /= double(n);
    s.meanRed /= double(n);
    s.meanGreen /= double(n);
    s.meanBlue /= double(n);
    s.alphaVariance = sumSq / double(n) - (sum / double(n)) * (sum / double(n));
    return s;
}

class StrokeCanvas : public CanvasFixture {
protected:
    static constexpr int kWidth = 160, kHeight = 80;
    void SetUp() override {
        windowWidth = kWidth;
        windowHeight = kHeight;
        CanvasFixture::SetUp();
        canvasResize(canvas, kWidth, kHeight);
        canvasCreateLayer(canvas, 0);
        layer = canvasCreateLayer(canvas, 1);
        // A paper with tooth, so brushes that take the paper's texture have one.
        canvasSynchronized(canvas, [&] { layerSetPaperTexture(canvas->paperLayer, "papers/canvas.paper.png"); });
    }

    EnginePreset* load(const std::string& path) {
        return canvasSynchronized(canvas, [&] { return presetLoad(canvas, path.c_str()); });
    }
    void release(EnginePreset* preset) {
        canvasSynchronized(canvas, [&] { presetRelease(preset); });
    }

    // Clears the layer (or fills it with a backdrop), paints one stroke across it with
    // the preset and answers the layer's pixels.
    // With onScreen, the stroke is left wet and the composed paper is answered instead: what
    // the user sees while the paint is wet.
    std::vector<uint8_t> paint(EnginePreset* preset, const std::vector<uint8_t>* backdrop = nullptr, bool onScreen = false) {
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4, 0);
        if (backdrop) pixels = *backdrop;
        canvasSynchronized(canvas, [&] {
            layerWritePixels(layer, pixels.data());
            presetSetColor(preset, 0.1f, 0.15f, 0.45f);
            canvas->activeTool = preset;
        });
        // Grain offsets come from the C library's generator: the same for every stroke.
        std::srand(7);
        uint64_t time = 1'000'000;
        const int steps = 60;
        for (int i = 0; i <= steps; ++i) {
            const float t = float(i) / steps;
            const int phase = i == 0 ? kTouchBegan : i == steps ? kTouchEnded : kTouchMoved;
            EngineTouchEvent event{canvas, nullptr, 2, phase, time, 20 + t * (kWidth - 40),
                                   kHeight / 2 + 12 * std::sin(t * 6.2831853f), 0.8f, 1.2f, 0.7071f, 0.7071f};
            canvasSynchronized(canvas, [&] {
                if (phase == kTouchBegan) presetBeginStroke(preset, &event);
                else if (phase == kTouchMoved) presetMoveStroke(preset, &event);
                else presetEndStroke(preset, &event);
            });
            time += 8000;
        }
        if (onScreen) {
            composeAll();
            canvasSynchronized(canvas, [&] {
                const int w = int(layerGetPixelWidth(canvas->paperLayer)), h = int(layerGetPixelHeight(canvas->paperLayer));
                pixels.assign(size_t(w) * h * 4, 0);
                layerReadPixels(canvas->paperLayer, 0, 0, w, h, pixels.data());
                canvas->activeTool = nullptr;
            });
            canvasDry(canvas);
            canvasSynchronized(canvas, [&] { canvasSetStrokePass(canvas, strokePassCreateEmpty()); });
            return pixels;
        }
        canvasDry(canvas);
        canvasSynchronized(canvas, [&] {
            canvas->activeTool = nullptr;
            canvasSetStrokePass(canvas, strokePassCreateEmpty());
            layerReadPixels(layer, 0, 0, kWidth, kHeight, pixels.data());
        });
        return pixels;
    }

    EngineLayer* layer = nullptr;
};

}  // namespace lumigra::testing
