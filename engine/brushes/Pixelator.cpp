/*
 * Snaps stroke points to grid cells by dividing canvas coordinates by the cell side and rounding
 * down, then draws each cell as a scaled unit square through the shared GL state. Segments and
 * taps follow the same path: settle drawColor, set up program and blending, draw, undo the vertex
 * array. drawColor is the hand-over point, filled either from the tool colour or by reading layer
 * pixels. The last cell drawn is kept between segments, so beginStroke has to run before a new
 * stroke.
 */
#include "engine/brushes/Pixelator.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/elements/ElementCanvasAccess.h"
#include "engine/gl/EngineGLState.h"
#include "engine/gl/EngineProgram.h"
#include "engine/layers/EngineLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The tool colour is stored with straight alpha, while the default blend factors expect
// premultiplied colour. For example (1, 0.5, 0) at alpha 0.05 becomes (0.05, 0.025, 0, 0.05).
void premultipliedToolColor(Pixelator* p)
{
    const float a = p->color[3];
    const float c[4] = {p->color[0] * a, p->color[1] * a, p->color[2] * a, a};
    std::memcpy(p->drawColor, c, sizeof c);
}

// The average colour of the source layer under a cell; unchanged when the cell lies
// outside the layer.
void sampleColor(Pixelator* p, int cellX, int cellY)
{
    EngineCanvas* canvas = p->canvas();
    if (!canvas) return;
    EngineLayer* layer = nullptr;
    if (p->autocolor == 1)
        layer = canvasGetLayerCount(canvas) > 0 ? canvasGetLayer(canvas, 0) : nullptr;
    else
        layer = canvas->currentLayer;
    if (!layer) return;
    // Cell side in layer pixels: a width of 12 at scale 2 covers 24.
    const float e = p->width * elementCanvasScale(canvas);
    const int layerWidth = static_cast<int>(layerGetPixelWidth(layer));
    const int layerHeight = static_cast<int>(layerGetPixelHeight(layer));
    const float left = static_cast<float>(cellX) * e;
    // Layer rows run opposite to canvas y, so the cell is measured from the far edge. With e = 24
    // and a layer 100 high, cellY 0 gives rows 76 to 100, and cellY 4 starts at -20 and is clipped
    // to rows 0 to 4.
    const float bottom = static_cast<float>(layerHeight) - static_cast<float>(cellY) * e - e;
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(bottom)));
    const int x1 = std::min(layerWidth, static_cast<int>(std::ceil(left + e)));
    const int y1 = std::min(layerHeight, static_cast<int>(std::ceil(bottom + e)));
    if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
    std::vector<uint8_t> pixels(static_cast<size_t>(x1 - x0) * (y1 - y0) * 4);
    layerReadPixels(layer, x0, y0, x1 - x0, y1 - y0, pixels.data());
    double sums[3] = {0, 0, 0};
    size_t count = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const uint8_t alpha = pixels[i + 3];
        if (alpha == 0) continue;
        // Dividing by alpha undoes the premultiplication and gives 0 to 1, so 64 at alpha 128
        // counts as 0.5. Clear pixels are skipped above, as they hold no colour and would divide
        // by zero. The others weigh the same whatever their opacity.
        for (int c = 0; c < 3; ++c) sums[c] += static_cast<double>(pixels[i + c]) / alpha;
        ++count;
    }
    const float a = p->color[3];
    // Nothing but clear pixels: a zero colour, which leaves the target as it is under the default
    // blend factors.
    if (count == 0) {
        std::fill(p->drawColor, p->drawColor + 4, 0.0f);
        return;
    }
    for (int c = 0; c < 3; ++c) p->drawColor[c] = static_cast<float>(sums[c] / static_cast<double>(count)) * a;
    p->drawColor[3] = a;
}

struct CellDrawing {
    EngineProgram* program;
};

// Sets the state shared by a run of cells. Pair it with endCells, which takes the vertex array out
// again.
CellDrawing beginCells(Pixelator* p)
{
    static const float kUnitSquare[8] = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f};
    EngineProgram* program = p->program;
    glStateUseProgram(program);
    glStateSetBlend(p->blendSrcFactor, p->blendDstFactor);
    glStateSetPositionArray(kUnitSquare, 0, program);
    return {program};
}

void drawCell(Pixelator* p, const CellDrawing& drawing, int cellX, int cellY)
{
    glStateSetColor(p->drawColor, 0, drawing.program);
    glStateSelectModelView();
    matrixIdentity();
    // The translations count in cells because the scale comes first: the square's -0.5 corner
    // lands on cellX * width, matching cellRect.
    matrixScale(p->width, p->width, 1);
    matrixTranslate(0.5f, 0.5f, -1);
    matrixTranslate(static_cast<float>(cellX), static_cast<float>(cellY), 0);
    if (drawing.program) glStateDrawArrays(GL_TRIANGLE_STRIP, 0, 4, drawing.program);
}

void endCells(const CellDrawing& drawing)
{
    glStateSetPositionArray(nullptr, 0, drawing.program);
    glStateSelectNone();
}

// A cell's own square in canvas units: the area it changes at any canvas scale.
void cellRect(const Pixelator* p, int cellX, int cellY, float rect[4])
{
    rect[0] = static_cast<float>(cellX) * p->width;
    rect[1] = static_cast<float>(cellY) * p->width;
    rect[2] = rect[3] = p->width;
}

}  // namespace

Pixelator::~Pixelator() { programRelease(program); }

Pixelator* pixelatorCreate() { return new Pixelator; }
void pixelatorFree(EngineElement* element) { delete static_cast<Pixelator*>(element); }

EnginePropertySetter Pixelator::propertySetter() const { return pixelatorSetProperty; }

// A null name leaves the brush without a program; drawCell then skips the draw call, though the
// cell's area is still reported. The field is switched before the release, so it never points at a
// released program.
void Pixelator::setShader(const char* name)
{
    EngineProgram* previous = program;
    program = name ? programGet(name) : nullptr;
    programRelease(previous);
}

void Pixelator::beginStroke()
{
    // Forgets the last cell, so a stroke that starts where the previous one ended paints that cell
    // again.
    lastCellX = lastCellY = -1;
}

void Pixelator::drawSegment(const EngineBrushSegment& S)
{
    float rect[4];
    brushRectSetEmpty(rect);
    // A side of zero or less would break the divisions below, so nothing is drawn and an empty
    // area is reported.
    if (width <= 0) {
        if (S.rect) std::memcpy(S.rect, rect, sizeof rect);
        return;
    }
    float dx = S.x1 - S.x0, dy = S.y1 - S.y0;
    const float length = std::hypot(dx, dy);
    if (length > 0) {
        dx /= length;
        dy /= length;
    }
    if (!autocolor) premultipliedToolColor(this);
    const CellDrawing drawing = beginCells(this);
    float px = S.x0, py = S.y0;
    // Walks in steps of one cell side, testing at the end so that a segment of no length still
    // paints its cell. With width 12, a segment from x = 0 to 30 visits 0, 12 and 24, then stops
    // with 6 left.
    do {
        const int cellX = static_cast<int>(std::floor(px / width));
        const int cellY = static_cast<int>(std::floor(py / width));
        // Painting a cell twice in a row would build up a translucent colour: alpha 0.05 over
        // itself gives 0.0975.
        if (cellX != lastCellX || cellY != lastCellY) {
            lastCellX = cellX;
            lastCellY = cellY;
            if (autocolor) sampleColor(this, cellX, cellY);
            drawCell(this, drawing, cellX, cellY);
            float cell[4];
            cellRect(this, cellX, cellY, cell);
            brushRectUnite(rect, cell);
        }
        px += dx * width;
        py += dy * width;
    } while (length > 0 && std::hypot(S.x1 - px, S.y1 - py) > width);
    endCells(drawing);
    if (S.rect) std::memcpy(S.rect, rect, sizeof rect);
}

void Pixelator::drawTap(const EngineBrushTap& T)
{
    if (width <= 0) {
        if (T.rect) brushRectSetEmpty(T.rect);
        return;
    }
    const int cellX = static_cast<int>(std::floor(T.x / width));
    const int cellY = static_cast<int>(std::floor(T.y / width));
    if (autocolor) {
        lastCellX = cellX;
        lastCellY = cellY;
        sampleColor(this, cellX, cellY);
    } else {
        premultipliedToolColor(this);
    }
    const CellDrawing drawing = beginCells(this);
    drawCell(this, drawing, cellX, cellY);
    endCells(drawing);
    if (T.rect) cellRect(this, cellX, cellY, T.rect);
}

void pixelatorSetWidth(Pixelator* pixelator, float width) { pixelator->width = width; }
float pixelatorGetWidth(const Pixelator* pixelator) { return pixelator->width; }
const float* pixelatorGetColor(const Pixelator* pixelator) { return pixelator->color; }
void pixelatorSetColor(Pixelator* pixelator, const float rgba[4])
{
    // Copies all four floats with straight alpha; drawColor follows at the next segment or tap.
    std::memcpy(pixelator->color, rgba, sizeof pixelator->color);
}
void pixelatorSetBlendSrcFactor(Pixelator* pixelator, int32_t factor) { pixelator->blendSrcFactor = factor; }
void pixelatorSetBlendDstFactor(Pixelator* pixelator, int32_t factor) { pixelator->blendDstFactor = factor; }
void pixelatorSetAutocolor(Pixelator* pixelator, int32_t autocolor) { pixelator->autocolor = autocolor; }

void pixelatorSetProperty(const EnginePropertyChange& change)
{
    // Elements of another kind and unknown keys are ignored. Values are stored unchecked, which is
    // why the drawing methods test the width themselves.
    auto* pixelator = dynamic_cast<Pixelator*>(change.element);
    if (!pixelator || !change.key) return;
    const std::string key = change.key;
    if (key == "width")
        pixelator->width = change.value;
    else if (key == "color.r")
        pixelator->color[0] = change.value;
    else if (key == "color.g")
        pixelator->color[1] = change.value;
    else if (key == "color.b")
        pixelator->color[2] = change.value;
    else if (key == "color.a")
        pixelator->color[3] = change.value;
}
