// The engine's callback table, app side: one plain function per slot, each turning the
// engine's record into a call of the handler that owns the event (CanvasEventHandlers.h).
// The table's user data is the canvas view: it holds the drawable and the handlers.

#include "canvas/undo/UndoOperation.h"
#include "canvas/view/CanvasView.h"
#include "engine/layers/EngineLayer.h"

namespace lumigra {

using platform::AffineTransform;

namespace {

// The pointer must be the very CanvasView pointer that updateCallbacks gave to canvasSetCallbacks,
// since a cast from void* checks nothing.
CanvasView* callbackViewOf(void* userData) { return static_cast<CanvasView*>(userData); }
// Looked up at each event, so a handler replaced through setEventHandlers is used from the next
// call on without a new table.
const CanvasEventHandlers& handlersOf(void* userData) { return callbackViewOf(userData)->eventHandlers(); }

void canvasViewBindDrawable(void* u) { callbackViewOf(u)->bindDrawable(); }
void canvasViewAfterSynchronize(void* u) { callbackViewOf(u)->afterSynchronize(); }
// The slot is filled, but the request does nothing here: the drawable stays with the view.
void canvasViewDeleteDrawable(void*) {}

void canvasViewRegisterUndo(EngineUndoCommand* c) {
    // The operation is made before the handler is looked up, so the argument has an owner on both
    // paths. A null name becomes an empty one, because a std::string must not be built from a null
    // pointer.
    auto operation = UndoOperation::operationWithFunction(c->perform, c->dealloc, c->argument, c->name ? c->name : "");
    // Without a handler nobody keeps the command: dropping the operation frees it now.
    if (auto* undo = handlersOf(c->userData).undo) undo->registerUndoOperation(operation);
}
void canvasViewRollback(void* u) { if (auto* h = handlersOf(u).undo) h->engineRollback(); }
void canvasViewUndo(void* u) { if (auto* h = handlersOf(u).undo) h->engineUndo(); }
void canvasViewRedo(void* u) { if (auto* h = handlersOf(u).undo) h->engineRedo(); }
void canvasViewBeginUndoGrouping(void* u) { if (auto* h = handlersOf(u).undo) h->beginUndoGrouping(); }
void canvasViewEndUndoGrouping(void* u) { if (auto* h = handlersOf(u).undo) h->endUndoGrouping(); }

void canvasViewColorWasPicked(EngineColorPicked* i) {
    auto* handler = handlersOf(i->userData).colorPick;
    if (!handler) return;
    // The engine reports the position in pixels and the handler gets it in view points: with a
    // scale of 2, x = 300 arrives as 150.
    const double scale = callbackViewOf(i->userData)->contentScaleFactor();
    handler->colorWasPicked({i->x / scale, i->y / scale}, platform::Color::rgb(i->r, i->g, i->b, i->a),
                            i->continuously != 0);
}
void canvasViewLayerWasCut(EngineLayerCut* i) {
    if (auto* h = handlersOf(i->userData).cut)
        h->layerWasCut(i->pixels, i->width, i->height, i->layer ? int(layerGetBytesPerPixel(i->layer)) : 4);
}

// Layer and guide events are passed on with the canvas the view holds at the time of the call.
EngineCanvas* canvasOf(void* u) { return callbackViewOf(u)->canvas(); }
void canvasViewLayerWasCreated(EngineLayerEvent* e) {
    if (auto* h = handlersOf(e->userData).layers) h->layerWasCreated(canvasOf(e->userData), e->layer, e->index);
}
void canvasViewLayerWasDeleted(EngineLayerEvent* e) {
    if (auto* h = handlersOf(e->userData).layers) h->layerWasDeleted(canvasOf(e->userData), e->layer, e->index);
}
void canvasViewLayerWasMoved(EngineLayerEvent* e) {
    if (auto* h = handlersOf(e->userData).layers) h->layerWasMoved(canvasOf(e->userData), e->layer, e->index, e->to);
}
void canvasViewLayerFieldWasUpdated(EngineLayerEvent* e) {
    if (auto* h = handlersOf(e->userData).layers)
        h->layerFieldWasUpdated(canvasOf(e->userData), e->layer, e->field, e->index);
}
// Guide changes go to the layers handler, along with the layer events.
void canvasViewGuidesFieldWasUpdated(EngineGuidesEvent* e) {
    if (auto* h = handlersOf(e->userData).layers) h->guidesFieldWasUpdated(canvasOf(e->userData), e->field);
}

void canvasViewStickerWasCreated(EngineStickerEvent* e) {
    if (auto* h = handlersOf(e->userData).stickers) h->stickerWasCreated(e->allowPatternCreation != 0);
}
void canvasViewStickerWasDeleted(EngineStickerEvent* e) {
    if (auto* h = handlersOf(e->userData).stickers) h->stickerWasDeleted();
}
void canvasViewStickerFieldWasUpdated(EngineStickerEvent* e) {
    if (auto* h = handlersOf(e->userData).stickers) h->stickerFieldWasUpdated(e->field);
}

void canvasViewTransformTouch(EngineTouchTransform* t) {
    // The coordinates are changed in place: the engine's own x and y are read through the pointers
    // and overwritten with the handler's answer. Without a handler they keep their values, so the
    // touch passes through unchanged.
    auto* handler = handlersOf(t->userData).points;
    if (!handler) return;
    const platform::Point p = handler->transformTouch({*t->x, *t->y}, t->initialization != 0);
    *t->x = float(p.x);
    *t->y = float(p.y);
}
void canvasViewTransformPoint(EnginePointTransform* t) {
    auto* handler = handlersOf(t->userData).points;
    if (!handler) return;
    const platform::Point p = handler->transformPoint({*t->x, *t->y});
    *t->x = float(p.x);
    *t->y = float(p.y);
}

uint8_t canvasViewStateShouldChange(EngineStateChange* c) {
    auto* handler = handlersOf(c->userData).state;
    // The || is evaluated before the ?:, so this reads as "no handler, or the handler agrees".
    // Without a handler every state change is allowed.
    return !handler || handler->canvasStateShouldChange(c->from, c->to) ? 1 : 0;
}
void canvasViewStateChanged(EngineStateChange* c) {
    auto* handler = handlersOf(c->userData).state;
    // A report whose old and new states are equal is dropped, so the handler sees real transitions
    // only.
    if (handler && c->from != c->to) handler->canvasStateDidChange(c->from, c->to);
}
void canvasViewTransformChanged(EngineTransformChange* c) {
    CanvasView* view = callbackViewOf(c->userData);
    EngineCanvas* canvas = view->canvas();
    // Both transforms are built from the same canvas size and scale, so they differ only by what
    // the engine changed. Without a canvas the size is taken as 0 by 0.
    double w = canvas ? canvasGetWidth(canvas) : 0, h = canvas ? canvasGetHeight(canvas) : 0;
    double s = view->contentScaleFactor();
    AffineTransform from = CanvasView::affineFromEngine(c->oldCenterX, c->oldCenterY, c->oldWidth, c->oldHeight,
                                                        c->oldRotation, w, h, s);
    AffineTransform to = CanvasView::affineFromEngine(c->newCenterX, c->newCenterY, c->newWidth, c->newHeight,
                                                      c->newRotation, w, h, s);
    view->canvasTransformChanged(from, to);
}
void canvasViewWarn(EngineWarning* w) { if (auto* h = handlersOf(w->userData).warnings) h->canvasWarning(w->code); }
uint8_t canvasViewOverrideDraw(EngineOverrideDraw* r) {
    auto* handler = handlersOf(r->userData).drawOverride;
    // Here a missing handler means 0, the opposite of the state question above: the drawing is not
    // taken over unless a handler says so.
    return handler && handler->overrideDraw(r->x, r->y, r->initialization != 0, r->opacity, r->mode) ? 1 : 0;
}

}  // namespace

EngineCallbacks CanvasView::callbacks() const {
    // Value-initialised, so a slot left unassigned below is null rather than garbage.
    EngineCallbacks t{};
    t.bindDrawable = &canvasViewBindDrawable;
    // The EGL context is current on one thread at a time: it is given back after every
    // synchronized body so a tool load on another thread can take it.
    t.afterSynchronize = &canvasViewAfterSynchronize;
    t.deleteDrawable = &canvasViewDeleteDrawable;
    t.registerUndo = &canvasViewRegisterUndo;
    t.rollback = &canvasViewRollback;
    t.undo = &canvasViewUndo;
    t.redo = &canvasViewRedo;
    t.beginUndoGrouping = &canvasViewBeginUndoGrouping;
    t.endUndoGrouping = &canvasViewEndUndoGrouping;
    t.colorWasPicked = &canvasViewColorWasPicked;
    t.layerWasCut = &canvasViewLayerWasCut;
    t.layerWasCreated = &canvasViewLayerWasCreated;
    t.layerWasDeleted = &canvasViewLayerWasDeleted;
    t.layerWasMoved = &canvasViewLayerWasMoved;
    t.layerFieldWasUpdated = &canvasViewLayerFieldWasUpdated;
    t.stickerWasCreated = &canvasViewStickerWasCreated;
    t.stickerWasDeleted = &canvasViewStickerWasDeleted;
    t.stickerFieldWasUpdated = &canvasViewStickerFieldWasUpdated;
    t.guidesFieldWasUpdated = &canvasViewGuidesFieldWasUpdated;
    // The two transform slots are filled only when there is a points handler and the matching
    // switch is on. With a handler, touches on and points off, transformTouch is set and
    // transformPoint stays null. These conditions are fixed when the table is built, so a change
    // to one of them needs a new table.
    const bool ruler = handlers_.points != nullptr;
    t.transformTouch = ruler && transformsTouches_ ? &canvasViewTransformTouch : nullptr;
    t.transformPoint = ruler && transformsPoints_ ? &canvasViewTransformPoint : nullptr;
    t.canvasStateShouldChange = &canvasViewStateShouldChange;
    t.canvasStateChanged = &canvasViewStateChanged;
    t.canvasTransformChanged = &canvasViewTransformChanged;
    t.warn = &canvasViewWarn;
    t.overrideDraw = &canvasViewOverrideDraw;
    return t;
}

void CanvasView::updateCallbacks() {
    EngineCallbacks table = callbacks();
    // Passing this as the user data is what lets callbackViewOf find the view again. The view
    // therefore has to outlive the canvas's use of these callbacks.
    if (canvas_) canvasSetCallbacks(canvas_, this, &table);
    needsUpdateCallbacks_ = false;
}

void CanvasView::setEventHandlers(const CanvasEventHandlers& handlers) {
    // Only the points handler decides which slots are filled; the others are looked up at each
    // event and need no new table. The comparison has to come before the assignment, which
    // overwrites the old handler.
    if (handlers.points != handlers_.points) setNeedsUpdateCallbacks();
    handlers_ = handlers;
}

void CanvasView::setTransformsTouches(bool transforms) {
    // Setting the same value again is ignored, so it does not ask for a new table.
    if (transforms == transformsTouches_) return;
    transformsTouches_ = transforms;
    setNeedsUpdateCallbacks();
}

void CanvasView::setTransformsPoints(bool transforms) {
    if (transforms == transformsPoints_) return;
    transformsPoints_ = transforms;
    setNeedsUpdateCallbacks();
}

void CanvasView::canvasTransformChanged(const AffineTransform& from, const AffineTransform& to) {
    // Six zeros mark the default as not yet taken. The first transform reported in that state
    // becomes the default and later ones leave it alone. It is stored before the handler is told,
    // so the handler can already rely on it.
    if (defaultCanvasTransform_ == AffineTransform{0, 0, 0, 0, 0, 0}) defaultCanvasTransform_ = to;
    if (handlers_.transform) handlers_.transform->canvasTransformDidChange(from, to);
}

}  // namespace lumigra
