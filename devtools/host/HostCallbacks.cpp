/*
 * Builds the callback table that logs engine activity to standard output, one "callback NAME" line
 * per slot called. Some slots go on to do real work after printing: the drawable slots forward to
 * HeadlessEngineHost, and the undo registration, rollback and grouping slots forward to
 * HostUndoStack. The lambdas capture nothing, so whatever a slot acts on reaches it through its
 * argument.
 */
#include "HostCallbacks.h"

#include "HeadlessEngineHost.h"
#include "HostUndoStack.h"

#include <cstdio>

namespace lumigra::devtools {

namespace {

void say(const char* name) { std::printf("callback %s\n", name); }

// Four layer slots share this format, so their lines differ only in name and values. The cast is
// there because %p requires a void pointer.
void layerEvent(const char* name, const EngineLayerEvent* e) {
    std::printf("callback %s layer=%p field=%d index=%d to=%d\n", name, static_cast<void*>(e->layer), e->field, e->index,
                e->to);
}

void stickerEvent(const char* name, const EngineStickerEvent* e) {
    std::printf("callback %s sticker=%p flag=%d field=%d\n", name, static_cast<void*>(e->sticker), e->allowPatternCreation,
                e->field);
}

}  // namespace

EngineCallbacks loggingCallbacks() {
    // The braces clear the table first, so a slot left unassigned below is null and not garbage.
    EngineCallbacks c{};
    // The pointer must be the HeadlessEngineHost itself, because the forwarded function casts it
    // without a check.
    c.bindDrawable = [](void* u) {
        say("bindDrawable");
        HeadlessEngineHost::bindDrawable(u);
    };
    // Pairs with bindDrawable, which may have made the context current on this thread. Without the
    // forward the context would stay here and its owning thread could not take it back.
    c.afterSynchronize = [](void* u) {
        say("afterSynchronize");
        HeadlessEngineHost::afterSynchronize(u);
    };
    c.deleteDrawable = [](void*) { say("deleteDrawable"); };
    // A command may have no name, and printing a null string with %s is undefined, so an empty
    // name is printed instead.
    c.registerUndo = [](EngineUndoCommand* command) {
        std::printf("callback registerUndo name=\"%s\"\n", command->name ? command->name : "");
        HostUndoStack::registerUndo(command);
    };
    c.rollback = [](void* u) {
        say("rollback");
        HostUndoStack::rollbackSlot(u);
    };
    // Undo and redo are only logged here. The script's own undo and redo commands call the undo
    // stack directly.
    c.undo = [](void*) { say("undo"); };
    c.redo = [](void*) { say("redo"); };
    c.beginUndoGrouping = [](void* u) {
        say("beginUndoGrouping");
        HostUndoStack::beginGrouping(u);
    };
    c.endUndoGrouping = [](void* u) {
        say("endUndoGrouping");
        HostUndoStack::endGrouping(u);
    };
    c.colorWasPicked = [](EngineColorPicked* p) {
        std::printf("callback colorWasPicked x=%g y=%g rgba=%g,%g,%g,%g continuously=%d\n", p->x, p->y, p->r, p->g, p->b,
                    p->a, p->continuously);
    };
    c.layerWasCut = [](EngineLayerCut* cut) {
        std::printf("callback layerWasCut layer=%p size=%dx%d\n", static_cast<void*>(cut->layer), cut->width, cut->height);
    };
    c.layerWasCreated = [](EngineLayerEvent* e) { layerEvent("layerWasCreated", e); };
    c.layerWasDeleted = [](EngineLayerEvent* e) { layerEvent("layerWasDeleted", e); };
    c.layerWasMoved = [](EngineLayerEvent* e) { layerEvent("layerWasMoved", e); };
    c.layerFieldWasUpdated = [](EngineLayerEvent* e) { layerEvent("layerFieldWasUpdated", e); };
    c.stickerWasCreated = [](EngineStickerEvent* e) { stickerEvent("stickerWasCreated", e); };
    c.stickerWasDeleted = [](EngineStickerEvent* e) { stickerEvent("stickerWasDeleted", e); };
    c.stickerFieldWasUpdated = [](EngineStickerEvent* e) { stickerEvent("stickerFieldWasUpdated", e); };
    c.guidesFieldWasUpdated = [](EngineGuidesEvent* e) { std::printf("callback guidesFieldWasUpdated field=%d\n", e->field); };
    // The coordinates arrive as pointers; they are read and not written, so the touch stays where
    // it was.
    c.transformTouch = [](EngineTouchTransform* t) {
        std::printf("callback transformTouch x=%g y=%g initialization=%d\n", *t->x, *t->y, t->initialization);
    };
    c.transformPoint = [](EnginePointTransform* t) { std::printf("callback transformPoint x=%g y=%g\n", *t->x, *t->y); };
    // Answers 1 to every state change, whatever the two states are.
    c.canvasStateShouldChange = [](EngineStateChange* s) -> uint8_t {
        std::printf("callback canvasStateShouldChange from=%d to=%d\n", s->from, s->to);
        return 1;
    };
    c.canvasStateChanged = [](EngineStateChange* s) {
        std::printf("callback canvasStateChanged from=%d to=%d\n", s->from, s->to);
    };
    c.canvasTransformChanged = [](EngineTransformChange* t) {
        std::printf("callback canvasTransformChanged centre=%g,%g size=%gx%g rotation=%g\n", t->newCenterX, t->newCenterY,
                    t->newWidth, t->newHeight, t->newRotation);
    };
    c.warn = [](EngineWarning* w) { std::printf("callback warn code=%d\n", w->code); };
    // Answers 0 for every point, so the answer does not depend on what was logged.
    c.overrideDraw = [](EngineOverrideDraw* d) -> uint8_t {
        std::printf("callback overrideDraw x=%g y=%g initialization=%d\n", d->x, d->y, d->initialization);
        return 0;
    };
    return c;
}

}  // namespace lumigra::devtools
