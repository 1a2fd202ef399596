/*
 * Changes the guides' texture, scale and visibility so that each change can be undone. A setter
 * registers the current value together with a perform function, then applies the new value. When
 * the host runs that command, the perform function calls the same setter with the saved value,
 * which registers the value being replaced and so provides the redo. The perform functions then
 * call report; the setters themselves do not.
 */
#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/EngineGuides.h"
#include "engine/drawstate/CanvasGuides.h"
#include "engine/undo/EngineUndo.h"
#include "engine/undo/UndoRegistration.h"

#include <optional>
#include <string>

namespace {

// Field codes of guidesFieldWasUpdated.
enum : int32_t { kGuidesFieldTexture = 1, kGuidesFieldScale = 2, kGuidesFieldHidden = 4 };

// The canvas has to stay the first field, because undoSetCanvas writes it there without knowing
// the argument's type.
struct GuidesTextureArgument {
    EngineCanvas* canvas;
    // An owned copy of the name, so the command does not depend on the canvas's string after the
    // texture changes.
    std::optional<std::string> name;  // none: no texture
};

struct GuidesScaleArgument {
    EngineCanvas* canvas;
    float scale;
};

struct GuidesHiddenArgument {
    EngineCanvas* canvas;
    bool hidden;
};

void report(EngineCanvas* canvas, int32_t field) {
    if (!canvas->callbacks.guidesFieldWasUpdated) return;
    EngineGuidesEvent event{canvas->userData, canvas->guides, field};
    canvas->callbacks.guidesFieldWasUpdated(&event);
}

void performTexture(void* argument) {
    auto* a = static_cast<GuidesTextureArgument*>(argument);
    canvasSetGuidesTextureWithUndo(a->canvas, a->name ? a->name->c_str() : nullptr);
    report(a->canvas, kGuidesFieldTexture);
}

void performScale(void* argument) {
    auto* a = static_cast<GuidesScaleArgument*>(argument);
    canvasSetGuidesScaleWithUndo(a->canvas, a->scale);
    report(a->canvas, kGuidesFieldScale);
}

void performHidden(void* argument) {
    auto* a = static_cast<GuidesHiddenArgument*>(argument);
    canvasSetGuidesHiddenWithUndo(a->canvas, a->hidden);
    report(a->canvas, kGuidesFieldHidden);
}

}  // namespace

void canvasSetGuidesTextureWithUndo(EngineCanvas* canvas, const char* name) {
    canvasSynchronized(canvas, [&] {
        const char* current = canvasGetGuidesTexture(canvas);
        auto* argument = new GuidesTextureArgument{canvas, current ? std::optional<std::string>(current) : std::nullopt};
        undoRegister(canvas, performTexture, deallocPlain<GuidesTextureArgument>, argument, kUndoSetGuides);
        canvasSetGuidesTexture(canvas, name);
    });
}

void canvasSetGuidesScaleWithUndo(EngineCanvas* canvas, float scale) {
    // The old scale is read while the argument is built, before the new one is set. Going from 1
    // to 2 registers 1; undoing calls this again with 1, which registers 2 for the redo.
    canvasSynchronized(canvas, [&] {
        undoRegister(canvas, performScale, deallocPlain<GuidesScaleArgument>,
                     new GuidesScaleArgument{canvas, canvasGetGuidesScale(canvas)}, kUndoSetGuidesScale);
        canvasSetGuidesScale(canvas, scale);
    });
}

void canvasSetGuidesHiddenWithUndo(EngineCanvas* canvas, bool hidden) {
    canvasSynchronized(canvas, [&] {
        undoRegister(canvas, performHidden, deallocPlain<GuidesHiddenArgument>,
                     new GuidesHiddenArgument{canvas, canvasIsGuidesHidden(canvas)}, kUndoShowHideGuides);
        canvasSetGuidesHidden(canvas, hidden);
    });
}
