#pragma once

#include <cstdint>

// The colour (mixing) map: the wet paint laid down since the last drying, at one cell
// per cell-size × cell-size paper pixels. Each cell is four floats R, G, B, A; a cell
// whose R is negative holds no paint. Two buffers: the painted one and the state at the
// last commit, which snapshots for undo copy.
//
// The map belongs to the GL context that is current: these operations take no canvas
// and act on the canvas inside whose synchronized operation they run.
struct CacheBlock;

inline constexpr float kColorMapCellSize = 8;

void colorMapReset(float width, float height, float cellSize);
void colorMapFree();
// Clears the painted buffer; the map is then empty and dirty.
void colorMapClear();
// Copies the painted buffer into the committed one and swaps them; not dirty.
void colorMapCommit();
// The cell under paper point (x, y), clamped into the grid. Transparent black before
// the first reset.
void colorMapSample(float* r, float* g, float* b, float* a, float x, float y);
// Lays a dab of colour into the painted buffer (type 0 the round dab brushes use;
// 1 and 2 fill the whole box).
void colorMapMix(float r, float g, float b, float a, int32_t type, float x, float y, float diameter);
bool colorMapIsEmpty();
bool colorMapIsDirty();
// A copy of the committed buffer (none when it is empty), then a commit.
CacheBlock* colorMapSnapshot();
// Writes a snapshot into the painted buffer (none clears it). False, with a log line,
// when the snapshot's bytes cannot be had or do not match the grid; the map is then
// left as it was.
bool colorMapRestore(CacheBlock* block);
void colorMapFreeSnapshot(CacheBlock* block);

// Grid size in cells (0 before the first reset).
int32_t colorMapGridWidth();
int32_t colorMapGridHeight();
