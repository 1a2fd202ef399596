/*
 * Keeps a coarse grid of wet paint for the current GL context, with one colour and alpha per cell.
 * colorMapReset creates and sizes it, colorMapMix blends stamps into it and colorMapSample reads
 * it back. Two buffers support snapshots: painting goes into one while the other holds the last
 * commit, which colorMapSnapshot saves and colorMapRestore can put back. Before colorMapReset has
 * run, the other functions find no map and change nothing.
 */
#include "engine/tools/ColorMap.h"

#include "engine/cache/CacheData.h"
#include "engine/gl/EngineGLState.h"
#include "engine/resources/EngineLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The map of the current GL context. The context's registry holds one record under
// "colorMap"; the two cell buffers are its vectors.
struct ColorMapState {
    // Four floats per cell (r, g, b, a), row by row. An unpainted cell holds -1 in all four;
    // colorMapMix tests only the first, so red must not be negative.
    std::vector<float> buffers[2];
    int painted = 0;  // the buffer being painted; the other holds the last commit
    // Width and height count cells and may have a fraction, which columns() and rows() cut off:
    // 1000 units with cells of 64 give 15.625, so 15 columns. The scale is the side of one cell.
    float width = 0, height = 0, scale = 0;
    // empty describes the painted buffer; dirty means it was painted or cleared since the last
    // commit, restore or reset.
    bool empty = true, dirty = false;
    bool bufferEmpty[2] = {true, true};

    int columns() const { return static_cast<int>(width); }
    int rows() const { return static_cast<int>(height); }
    size_t cellCount() const { return static_cast<size_t>(columns()) * static_cast<size_t>(rows()); }
    std::vector<float>& paintedCells() { return buffers[painted]; }
    float* cell(int column, int row) { return paintedCells().data() + (static_cast<size_t>(row) * columns() + column) * 4; }
};

const char* const kKey = "colorMap";

// Only colorMapReset passes true; the others must cope with a null result.
ColorMapState* state(bool create) {
    EngineMap* registry = colorMapRegistry();
    auto* map = enginePointer<ColorMapState>(mapGet(registry, mapStringKey(kKey)));
    if (!map && create) {
        map = new ColorMapState;
        mapSet(registry, mapStringKey(kKey), engineWord(map));
    }
    return map;
}

void clearCells(std::vector<float>& cells) { std::fill(cells.begin(), cells.end(), -1.0f); }

bool ready(const ColorMapState* map) { return map && map->cellCount() > 0 && map->scale > 0; }

}  // namespace

void colorMapReset(float width, float height, float cellSize) {
    if (cellSize <= 0) return;
    ColorMapState* map = state(true);
    float gridWidth = width / cellSize, gridHeight = height / cellSize;
    // The buffers are resized only when the grid changes, but both are cleared either way, so the
    // last commit is lost too.
    if (gridWidth != map->width || gridHeight != map->height || map->buffers[0].empty()) {
        map->width = gridWidth;
        map->height = gridHeight;
        for (auto& cells : map->buffers) cells.assign(map->cellCount() * 4, -1.0f);
        map->painted = 0;
    }
    for (auto& cells : map->buffers) clearCells(cells);
    map->scale = cellSize;
    map->empty = true;
    map->dirty = false;
    map->bufferEmpty[0] = map->bufferEmpty[1] = true;
}

void colorMapFree() {
    EngineMap* registry = colorMapRegistry();
    delete enginePointer<ColorMapState>(mapRemove(registry, mapStringKey(kKey)));
}

// Only the painted buffer is cleared. The last commit survives, so a colorMapSnapshot that follows
// can still save it.
void colorMapClear() {
    ColorMapState* map = state(false);
    if (!map) return;
    clearCells(map->paintedCells());
    map->empty = true;
    map->dirty = true;
    map->bufferEmpty[map->painted] = true;
}

void colorMapCommit() {
    ColorMapState* map = state(false);
    if (!map) return;
    int other = 1 - map->painted;
    // The copy becomes the buffer to paint on, so painting continues from the same content, and
    // the buffer left behind is the new commit.
    map->buffers[other] = map->buffers[map->painted];
    map->bufferEmpty[other] = map->empty;
    map->painted = other;
    map->dirty = false;
}

void colorMapSample(float* r, float* g, float* b, float* a, float x, float y) {
    ColorMapState* map = state(false);
    float out[4] = {0, 0, 0, 0};
    if (ready(map)) {
        // Points outside the grid take the nearest edge cell. With 15.625 cells across, x = 980 at
        // scale 64 gives 15.3, is clamped to 14.625 and reads column 14. An unpainted cell yields
        // -1 in all four values, a missing map 0.
        float cx = std::clamp(x / map->scale, 0.0f, map->width - 1);
        float cy = std::clamp(y / map->scale, 0.0f, map->height - 1);
        int column = std::clamp(static_cast<int>(cx), 0, map->columns() - 1);
        int row = std::clamp(static_cast<int>(cy), 0, map->rows() - 1);
        std::memcpy(out, map->cell(column, row), sizeof out);
    }
    *r = out[0], *g = out[1], *b = out[2], *a = out[3];
}

void colorMapMix(float r, float g, float b, float a, int32_t type, float x, float y, float diameter) {
    ColorMapState* map = state(false);
    if (!ready(map)) return;
    x /= map->scale;
    y /= map->scale;
    float d = diameter / map->scale;
    if (d <= 0) return;
    auto markPainted = [&] {
        map->empty = false;
        map->dirty = true;
        map->bufferEmpty[map->painted] = false;
    };
    // A fully transparent stamp changes no cell, yet the map counts as painted afterwards. For the
    // blends below this also guarantees a > 0, so mixed is never zero.
    if (a <= 0) {
        markPainted();
        return;
    }
    int x0 = static_cast<int>(x - d / 2), y0 = static_cast<int>(y - d / 2);
    if (x0 > map->columns() - 1 || y0 > map->rows() - 1) return;
    int x1 = static_cast<int>(x + d / 2), y1 = static_cast<int>(y + d / 2);
    if (x1 < 0 || y1 < 0) return;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, map->columns() - 1);
    y1 = std::min(y1, map->rows() - 1);
    const float colour[3] = {r, g, b};
    float radiusSquared = (d / 2) * (d / 2);
    for (int j = y0; j <= y1; ++j) {
        for (int i = x0; i <= x1; ++i) {
            float* c = map->cell(i, j);
            bool painted = c[0] >= 0;
            if (type == 0) {
                // The distance is cut to whole cells. For a stamp at (5.5, 5.5) with d = 4, cell
                // (3, 5) has dx = -2 and passes with 4 against 4, while the corner (3, 3) gives 8
                // and is skipped. Types 1 and 2 have no such test and fill the whole square.
                auto dx = static_cast<float>(static_cast<int>(static_cast<float>(i) - x));
                auto dy = static_cast<float>(static_cast<int>(static_cast<float>(j) - y));
                if (dx * dx + dy * dy > radiusSquared) continue;
                if (!painted) {
                    c[0] = r, c[1] = g, c[2] = b, c[3] = a;
                    continue;
                }
                // Source-over with straight alpha: 0.5 over 0.5 gives 0.75, and the new colour
                // weighs 0.5 / 0.75, two thirds.
                float alpha = c[3];
                float mixed = a + alpha * (1 - a);
                for (int k = 0; k < 3; ++k) c[k] = (c[k] * alpha * (1 - a) + colour[k] * a) / mixed;
                c[3] = mixed;
            } else if (type == 1) {
                if (!painted) {
                    c[0] = r, c[1] = g, c[2] = b, c[3] = 1;
                    continue;
                }
                // Multiplies: colour 0.5 at a = 0.5 gives a factor of 0.75, so 0.8 becomes 0.6.
                // Repeated stamps darken further, while white changes nothing.
                for (int k = 0; k < 3; ++k) c[k] *= (1 - a) + colour[k] * a;
                c[3] = 1;
            } else if (type == 2) {
                if (!painted) {
                    c[0] = r, c[1] = g, c[2] = b, c[3] = a;
                    continue;
                }
                float alpha = c[3];
                float mixed = a + alpha * (1 - a);
                // With both alphas at 1 this is a screen blend: 0.5 over 0.4 gives 0.5 + 0.4 × 0.5
                // = 0.7.
                for (int k = 0; k < 3; ++k) c[k] = (a * colour[k] + c[k] * (1 - colour[k]) * alpha) / mixed;
                c[3] = mixed;
            }
        }
    }
    markPainted();
}

bool colorMapIsEmpty() {
    ColorMapState* map = state(false);
    return !map || map->empty;
}

bool colorMapIsDirty() {
    ColorMapState* map = state(false);
    return map && map->dirty;
}

// Returns the state of the previous commit, not the current paint, and then commits the current
// paint. After stroke A on a fresh map the result is null; after stroke B it holds A. The caller
// frees the block with colorMapFreeSnapshot.
CacheBlock* colorMapSnapshot() {
    ColorMapState* map = state(false);
    if (!map) return nullptr;
    int committed = 1 - map->painted;
    CacheBlock* block = nullptr;
    if (!map->bufferEmpty[committed] && map->cellCount() > 0) {
        size_t length = map->cellCount() * 4 * sizeof(float);
        uint8_t* bytes = nullptr;
        block = cacheBlockCreate(length, &bytes);
        if (block) {
            std::memcpy(bytes, map->buffers[committed].data(), length);
            cacheBlockEndAccess(block);
        } else {
            engineLog(1, "LAYER", "No memory for a colour map snapshot\n");
        }
    }
    colorMapCommit();
    return block;
}

// A null block stands for an empty map and clears the painted buffer. The committed buffer is not
// touched, so it keeps its older state until the next commit.
bool colorMapRestore(CacheBlock* block) {
    ColorMapState* map = state(false);
    if (!map) return false;
    if (block) {
        size_t length = map->cellCount() * 4 * sizeof(float);
        CacheBlockAccess access(block);
        if (!access) {
            engineLog(1, "LAYER", "Colour map snapshot %s could not be read; nothing restored\n", cacheBlockName(block));
            return false;
        }
        // A grid resized to another cell count since the snapshot no longer fits; copying
        // regardless would overrun a buffer or leave cells stale.
        if (access.length() != length) {
            engineLog(1, "LAYER", "Colour map snapshot %s holds %zu bytes, the map %zu; nothing restored\n",
                      cacheBlockName(block), access.length(), length);
            return false;
        }
        std::memcpy(map->paintedCells().data(), access.bytes(), length);
    } else {
        clearCells(map->paintedCells());
    }
    map->empty = block == nullptr;
    map->dirty = false;
    map->bufferEmpty[map->painted] = map->empty;
    return true;
}

void colorMapFreeSnapshot(CacheBlock* block) {
    if (block) cacheBlockFree(block);
}

int32_t colorMapGridWidth() {
    ColorMapState* map = state(false);
    return map ? map->columns() : 0;
}

int32_t colorMapGridHeight() {
    ColorMapState* map = state(false);
    return map ? map->rows() : 0;
}
