#pragma once

// A canvas on a simulated clock whose callbacks are recorded, for driving the input
// queue and the interaction states frame by frame.

#include "../core/EngineTestHost.h"

#include "engine/canvas/EngineInteractionState.h"
#include "engine/input/EngineInputEvents.h"

#include <string>
#include <utility>
#include <vector>

namespace lumigra::testing {

struct InteractionRecord {
    std::vector<std::pair<int, int>> switches;  // (from, to) as the host heard them
    std::vector<EngineColorPicked> picks;
    std::vector<int> warnings;
    int undos = 0, redos = 0;
    bool veto = false;
};

class InteractionFixture : public CanvasFixture {
protected:
    void SetUp() override {
        windowWidth = windowHeight = 64;
        CanvasFixture::SetUp();
        canvasSetTimeSource(canvas, [this] { return now; });
        canvasResize(canvas, 64, 64);
        active() = &record;
        EngineCallbacks callbacks = host->drawableCallbacks();
        callbacks.canvasStateShouldChange = [](EngineStateChange*) -> uint8_t { return active()->veto ? 0 : 1; };
        callbacks.canvasStateChanged = [](EngineStateChange* c) { active()->switches.emplace_back(c->from, c->to); };
        callbacks.colorWasPicked = [](EngineColorPicked* p) { active()->picks.push_back(*p); };
        callbacks.warn = [](EngineWarning* w) { active()->warnings.push_back(w->code); };
        callbacks.undo = [](void*) { ++active()->undos; };
        callbacks.redo = [](void*) { ++active()->redos; };
        canvasSetCallbacks(canvas, host.get(), &callbacks);
    }
    void TearDown() override {
        CanvasFixture::TearDown();
        active() = nullptr;
    }

    static InteractionRecord*& active() {
        static InteractionRecord* record = nullptr;
        return record;
    }

    // One frame, one clock step later.
    void frame() {
        now += 16'667;
        canvasDrawFrame(canvas);
    }
    // Frames until the canvas clock has advanced by at least seconds.
    void wait(float seconds) {
        for (float passed = 0; passed < seconds; passed += 1 / 60.0f) frame();
    }
    uint64_t micros() const { return static_cast<uint64_t>(now); }
    int state() { return canvasGetState(canvas); }

    std::vector<int> visited() const {
        std::vector<int> states;
        for (auto [from, to] : record.switches) states.push_back(to);
        return states;
    }

    int64_t now = 1'000'000'000;
    InteractionRecord record;
};

}  // namespace lumigra::testing
