#pragma once

// A canvas with an undo stack, one current layer and the paper shown at one view pixel per
// paper pixel, so lasso points, sticker placements and paper pixels share coordinates.
// Records the sticker and cut callbacks.

#include "../undo/UndoFixture.h"

#include "engine/presets/PresetSettings.h"
#include "engine/selection/Selection.h"
#include "engine/sticker/CanvasSticker.h"
#include "engine/sticker/EngineSticker.h"
#include "engine/tools/CanvasTools.h"
#include "engine/undo/EngineUndo.h"

#include <string>
#include <utility>
#include <vector>

namespace lumigra::testing {

inline constexpr Rgba kRed{200, 0, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};
inline constexpr Rgba kBlack{0, 0, 0, 255};
inline constexpr Rgba kClear{0, 0, 0, 0};

struct StickerEvents {
    struct Cut {
        int32_t width, height;
        std::vector<uint8_t> pixels;
    };
    std::vector<Cut> cuts;
    std::vector<std::string> log;  // "created 1", "deleted", "field 2", "guides 4"

    static StickerEvents*& current() {
        static StickerEvents* events = nullptr;
        return events;
    }
    static void install(EngineCallbacks& c) {
        c.layerWasCut = [](EngineLayerCut* cut) {
            const size_t n = static_cast<size_t>(cut->width) * cut->height * 4;
            current()->cuts.push_back({cut->width, cut->height, {cut->pixels, cut->pixels + n}});
        };
        c.stickerWasCreated = [](EngineStickerEvent* e) {
            current()->log.push_back("created " + std::to_string(e->allowPatternCreation));
        };
        c.stickerWasDeleted = [](EngineStickerEvent*) { current()->log.push_back("deleted"); };
        c.stickerFieldWasUpdated = [](EngineStickerEvent* e) { current()->log.push_back("field " + std::to_string(e->field)); };
        c.guidesFieldWasUpdated = [](EngineGuidesEvent* e) { current()->log.push_back("guides " + std::to_string(e->field)); };
    }
};

class StickerFixture : public UndoFixture {
protected:
    void SetUp() override {
        UndoFixture::SetUp();
        StickerEvents::current() = &events;
        EngineCallbacks callbacks = host->drawableCallbacks();
        stack->install(callbacks);
        StickerEvents::install(callbacks);
        canvasSetCallbacks(canvas, host.get(), &callbacks);
        canvasCreateLayer(canvas, 0);
        canvasSelectLayer(canvas, 0);
        layer = canvasGetLayer(canvas, 0);
        canvasSetTransform(canvas, paperWidth / 2.0f, paperHeight / 2.0f, static_cast<float>(paperWidth),
                           static_cast<float>(paperHeight), 0);
    }
    void TearDown() override {
        UndoFixture::TearDown();
        StickerEvents::current() = nullptr;
    }

    // The fill tool in the given tool slots, painting blue.
    void useBlueFillTool(uint32_t toolSlots = kToolSlotStylus) {
        canvasSetTool(canvas, "xmls/fill.xml", toolSlots);
        if (toolSlots & kToolSlotStylus) setBlue(canvasGetStylusTool(canvas));
        if (toolSlots & kToolSlotFinger) setBlue(canvasGetFingerTool(canvas));
    }
    void setBlue(EnginePreset* tool) {
        ASSERT_NE(tool, nullptr);
        canvasSynchronized(canvas, [&] { presetSetColor(tool, 0, 0, 1); });
    }

    // A box in paper pixels, top-down; the layer then has paint, as after a stroke.
    void paintTopDown(int x, int y, int w, int h, Rgba colour) {
        paintBox(layer, x, paperHeight - y - h, w, h, colour);
        canvasSynchronized(canvas, [&] { layerSetEmpty(layer, false); });
    }
    Rgba at(int x, int y) { return pixel(layer, x, paperHeight - 1 - y); }

    // A closed lasso through the given view points (a cut lasso: one outline).
    void lasso(std::vector<std::pair<float, float>> points) {
        canvasSynchronized(canvas, [&] {
            selectionFree(canvas->selection);
            canvas->selection = selectionCreate(1, 1);
            for (size_t i = 0; i < points.size(); ++i) {
                const float p[2] = {points[i].first, points[i].second};
                if (i == 0) selectionBegin(canvas->selection, p, 1);
                else if (i + 1 < points.size()) selectionAddPoints(canvas->selection, p, 1);
                else selectionClose(canvas->selection, p, 1);
            }
        });
    }
    void square(float left, float top, float right, float bottom) {
        lasso({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
    }

    EngineLayer* layer = nullptr;
    StickerEvents events;
};

}  // namespace lumigra::testing
