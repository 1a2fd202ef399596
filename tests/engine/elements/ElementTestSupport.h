#pragma once

// Small stand-ins the element tests share: a canvas whose settings a test sets, and an
// element kind with animatable properties that records what it was told.

#include "engine/elements/ElementCanvasAccess.h"
#include "engine/elements/EngineElement.h"
#include "CapturedLog.h"

#include <map>
#include <string>
#include <vector>

// Elements only hand their canvas back to the canvas readers, so a test's stand-in goes
// in its place behind the engine's opaque canvas pointer. It has a name of its own: a
// second definition of the engine's canvas type in one program breaks the
// one-definition rule.
struct FakeEngineCanvas {
    std::map<std::string, float> settings;
    float scale = 1.0f;
    EngineCanvas* engineCanvas() { return reinterpret_cast<EngineCanvas*>(this); }
    static FakeEngineCanvas& of(EngineCanvas* canvas) { return *reinterpret_cast<FakeEngineCanvas*>(canvas); }
};

namespace lumigra::testing {

// Routes element reads of canvas settings to the FakeEngineCanvas above while alive.
class FakeCanvasAccess {
public:
    // The canvas's own readers come back afterwards: later tests in this process draw
    // through real canvases.
    FakeCanvasAccess()
    {
        canvasReaders_ = installElementCanvasAccess({
            [](EngineCanvas* canvas, const char* name, bool fallback) {
                auto& settings = FakeEngineCanvas::of(canvas).settings;
                auto found = settings.find(name);
                return found != settings.end() ? found->second != 0.0f : fallback;
            },
            [](EngineCanvas* canvas, const char* name, float fallback) {
                auto& settings = FakeEngineCanvas::of(canvas).settings;
                auto found = settings.find(name);
                return found != settings.end() ? found->second : fallback;
            },
            [](EngineCanvas* canvas) { return FakeEngineCanvas::of(canvas).scale; },
        });
    }
    ~FakeCanvasAccess() { installElementCanvasAccess(canvasReaders_); }

private:
    ElementCanvasAccess canvasReaders_;
};

struct RecordedChange {
    std::string key;
    float value;
    float distance;
};

class RecordingElement : public EngineElement {
public:
    static void setProperty(const EnginePropertyChange& change)
    {
        auto* self = dynamic_cast<RecordingElement*>(change.element);
        if (self != nullptr && change.key != nullptr)
            self->changes.push_back({change.key, change.value, change.distance});
    }
    EnginePropertySetter propertySetter() const override { return &setProperty; }

    float lastValue() const { return changes.empty() ? -1.0f : changes.back().value; }

    std::vector<RecordedChange> changes;
};

// A kind with a setter of its own, to bind a Speed to the wrong one.
class OtherKindElement : public EngineElement {
public:
    static void setProperty(const EnginePropertyChange&) {}
    EnginePropertySetter propertySetter() const override { return &setProperty; }
};

} // namespace lumigra::testing
