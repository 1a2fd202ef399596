// The engine's callback table, app side: one plain function per slot, each turning the
// engine's record into a call of the canvas view, which hands it to its block.

#include "canvas/undo/UndoOperation.h"
#include "canvas/view/CanvasView.h"

namespace lumigra {

using platform::AffineTransform;

namespace {

CanvasView* viewOf(void* userData) { return static_cast<CanvasView*>(userData); }

void canvasViewBindDrawable(void* u) { viewOf(u)->bindDrawable(); }
void canvasViewAfterSynchronize(void* u) { viewOf(u)->afterSynchronize(); }
void canvasViewDeleteDrawable(void*) {}
void canvasViewRegisterUndo(EngineUndoCommand* c) {
    viewOf(c->userData)->registerUndo(c->perform, c->dealloc, c->argument, c->name);
}
void canvasViewRollback(void* u) { viewOf(u)->rollback(); }
void canvasViewUndo(void* u) { viewOf(u)->undo(); }
void canvasViewRedo(void* u) { viewOf(u)->redo(); }
void canvasViewBeginUndoGrouping(void* u) { viewOf(u)->beginUndoGrouping(); }
void canvasViewEndUndoGrouping(void* u) { viewOf(u)->endUndoGrouping(); }
void canvasViewColorWasPicked(EngineColorPicked* i) {
    viewOf(i->userData)->colorWasPicked(i->x, i->y, i->r, i->g, i->b, i->a, i->continuously != 0);
}
void canvasViewLayerWasCut(EngineLayerCut* i) {
    viewOf(i->userData)->layerWasCut(i->layer, i->width, i->height, i->pixels);
}
void canvasViewLayerWasCreated(EngineLayerEvent* e) { viewOf(e->userData)->layerWasCreated(e->layer, e->index); }
void canvasViewLayerWasDeleted(EngineLayerEvent* e) { viewOf(e->userData)->layerWasDeleted(e->layer, e->index); }
void canvasViewLayerWasMoved(EngineLayerEvent* e) { viewOf(e->userData)->layerWasMoved(e->layer, e->index, e->to); }
void canvasViewLayerFieldWasUpdated(EngineLayerEvent* e) {
    viewOf(e->userData)->layerFieldWasUpdated(e->layer, e->field, e->index);
}
void canvasViewStickerWasCreated(EngineStickerEvent* e) {
    viewOf(e->userData)->stickerWasCreated(e->allowPatternCreation != 0);
}
void canvasViewStickerWasDeleted(EngineStickerEvent* e) { viewOf(e->userData)->stickerWasDeleted(); }
void canvasViewStickerFieldWasUpdated(EngineStickerEvent* e) { viewOf(e->userData)->stickerFieldWasUpdated(e->field); }
void canvasViewGuidesFieldWasUpdated(EngineGuidesEvent* e) { viewOf(e->userData)->guidesFieldWasUpdated(e->field); }
void canvasViewTransformTouch(EngineTouchTransform* t) {
    viewOf(t->userData)->transformTouch(t->x, t->y, t->initialization != 0);
}
void canvasViewTransformPoint(EnginePointTransform* p) { viewOf(p->userData)->transformPoint(p->x, p->y); }
uint8_t canvasViewStateShouldChange(EngineStateChange* c) {
    return viewOf(c->userData)->canvasStateShouldChange(c->from, c->to) ? 1 : 0;
}
void canvasViewStateChanged(EngineStateChange* c) { viewOf(c->userData)->canvasStateChanged(c->from, c->to); }
void canvasViewTransformChanged(EngineTransformChange* c) {
    CanvasView* view = viewOf(c->userData);
    EngineCanvas* canvas = view->canvas();
    double w = canvas ? canvasGetWidth(canvas) : 0, h = canvas ? canvasGetHeight(canvas) : 0;
    double s = view->contentScaleFactor();
    AffineTransform from = CanvasView::affineFromEngine(c->oldCenterX, c->oldCenterY, c->oldWidth, c->oldHeight,
                                                        c->oldRotation, w, h, s);
    AffineTransform to = CanvasView::affineFromEngine(c->newCenterX, c->newCenterY, c->newWidth, c->newHeight,
                                                      c->newRotation, w, h, s);
    view->canvasTransformChanged(from, to);
}
void canvasViewWarn(EngineWarning* w) { viewOf(w->userData)->warn(w->code); }
uint8_t canvasViewOverrideDraw(EngineOverrideDraw* r) {
    return viewOf(r->userData)->overrideDraw(r->x, r->y, r->initialization != 0, r->opacity, r->mode) ? 1 : 0;
}

}  // namespace

EngineCallbacks CanvasView::callbacks() const {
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
    t.transformTouch = transformTouchBlock_ ? &canvasViewTransformTouch : nullptr;
    t.transformPoint = transformPointBlock_ ? &canvasViewTransformPoint : nullptr;
    t.canvasStateShouldChange = &canvasViewStateShouldChange;
    t.canvasStateChanged = &canvasViewStateChanged;
    t.canvasTransformChanged = &canvasViewTransformChanged;
    t.warn = &canvasViewWarn;
    t.overrideDraw = &canvasViewOverrideDraw;
    return t;
}

void CanvasView::updateCallbacks() {
    EngineCallbacks table = callbacks();
    if (canvas_) canvasSetCallbacks(canvas_, this, &table);
    needsUpdateCallbacks_ = false;
}

void CanvasView::setTransformTouchBlock(TouchTransformBlock block) {
    transformTouchBlock_ = std::move(block);
    setNeedsUpdateCallbacks();
}

void CanvasView::setTransformPointBlock(PointTransformBlock block) {
    transformPointBlock_ = std::move(block);
    setNeedsUpdateCallbacks();
}

void CanvasView::registerUndo(void (*perform)(void*), void (*deallocator)(void*), void* argument, const char* name) {
    auto operation = UndoOperation::operationWithFunction(perform, deallocator, argument, name ? name : "");
    // Without a block nobody keeps the command: dropping the operation frees it now.
    if (registerUndoBlock) registerUndoBlock(canvas_, std::move(operation));
}

void CanvasView::rollback() { if (rollbackBlock) rollbackBlock(canvas_); }
void CanvasView::undo() { if (undoBlock) undoBlock(canvas_); }
void CanvasView::redo() { if (redoBlock) redoBlock(canvas_); }
void CanvasView::beginUndoGrouping() { if (beginUndoGroupingBlock) beginUndoGroupingBlock(canvas_); }
void CanvasView::endUndoGrouping() { if (endUndoGroupingBlock) endUndoGroupingBlock(canvas_); }
void CanvasView::stickerWasDeleted() { if (stickerDeletionBlock) stickerDeletionBlock(canvas_); }

void CanvasView::colorWasPicked(float x, float y, float r, float g, float b, float a, bool continuously) {
    if (!colorPickedBlock) return;
    platform::Point location{x / contentScale_, y / contentScale_};
    colorPickedBlock(canvas_, location, platform::Color::rgb(r, g, b, a), continuously);
}

void CanvasView::layerWasCut(EngineLayer* layer, int32_t width, int32_t height, const uint8_t* pixels) {
    if (layerCutBlock) layerCutBlock(canvas_, layer, width, height, pixels);
}
void CanvasView::layerWasCreated(EngineLayer* layer, int32_t index) {
    if (layerCreationBlock) layerCreationBlock(canvas_, layer, index);
}
void CanvasView::layerWasDeleted(EngineLayer* layer, int32_t index) {
    if (layerDeletionBlock) layerDeletionBlock(canvas_, layer, index);
}
void CanvasView::layerWasMoved(EngineLayer* layer, int32_t from, int32_t to) {
    if (layerMoveBlock) layerMoveBlock(canvas_, layer, from, to);
}
void CanvasView::layerFieldWasUpdated(EngineLayer* layer, int32_t field, int32_t index) {
    if (layerUpdateBlock) layerUpdateBlock(canvas_, layer, field, index);
}
void CanvasView::stickerWasCreated(bool allow) { if (stickerCreationBlock) stickerCreationBlock(canvas_, allow); }
void CanvasView::stickerFieldWasUpdated(int32_t field) { if (stickerUpdateBlock) stickerUpdateBlock(canvas_, field); }
void CanvasView::guidesFieldWasUpdated(int32_t field) { if (guidesUpdateBlock) guidesUpdateBlock(canvas_, field); }

void CanvasView::transformTouch(float* x, float* y, bool initialization) {
    if (!transformTouchBlock_) return;
    platform::Point p = transformTouchBlock_(canvas_, {*x, *y}, initialization);
    *x = float(p.x);
    *y = float(p.y);
}

void CanvasView::transformPoint(float* x, float* y) {
    if (!transformPointBlock_) return;
    platform::Point p = transformPointBlock_(canvas_, {*x, *y});
    *x = float(p.x);
    *y = float(p.y);
}

bool CanvasView::canvasStateShouldChange(int32_t from, int32_t to) {
    return canvasStateShouldUpdateBlock ? canvasStateShouldUpdateBlock(canvas_, from, to) : true;
}

void CanvasView::canvasStateChanged(int32_t from, int32_t to) {
    if (from != to && canvasStateUpdateBlock) canvasStateUpdateBlock(canvas_, from, to);
}

void CanvasView::canvasTransformChanged(const AffineTransform& from, const AffineTransform& to) {
    if (defaultCanvasTransform_ == AffineTransform{0, 0, 0, 0, 0, 0}) defaultCanvasTransform_ = to;
    if (canvasTransformUpdateBlock) canvasTransformUpdateBlock(canvas_, from, to);
}

void CanvasView::warn(int32_t code) { if (canvasWarningBlock) canvasWarningBlock(canvas_, code); }

bool CanvasView::overrideDraw(float x, float y, bool initialization, float* opacity, int32_t* mode) {
    return overrideDrawBlock ? overrideDrawBlock(canvas_, x, y, initialization, opacity, mode) : false;
}

}  // namespace lumigra
