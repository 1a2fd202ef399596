/*
 * Makes the canvas the owner of at most one cursor: the old one is freed before a new one is
 * stored, and freeing clears the pointer, so later moves and mode checks find null and do nothing.
 */
#include "engine/overlays/CanvasCursor.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/overlays/Cursor.h"

EngineCursor* canvasReplaceCursor(EngineCanvas* canvas, uint32_t mode) {
    cursorFree(canvas->cursor);
    canvas->cursor = cursorCreate(canvas->scale);
    cursorSetMode(canvas->cursor, mode);
    return canvas->cursor;
}

void canvasFreeCursor(EngineCanvas* canvas) {
    cursorFree(canvas->cursor);
    canvas->cursor = nullptr;
}

void canvasFreeCursorOfMode(EngineCanvas* canvas, uint32_t mode) {
    if (canvas->cursor && cursorGetMode(canvas->cursor) == mode) canvasFreeCursor(canvas);
}

void canvasMoveCursor(EngineCanvas* canvas, float x, float y) {
    if (canvas->cursor) cursorSetPosition(canvas->cursor, x, y);
}
