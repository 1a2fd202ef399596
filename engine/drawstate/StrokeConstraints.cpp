/*
 * Bends stroke samples onto the grid ruler and multiplies points and brush dabs for symmetry. On
 * the input side a touch event is rewritten in place, first by the grid snap and then by the
 * host's callback. The snap keeps its state on the canvas between events, so a stroke must open
 * with a began event, which resets it. On the painting side a position goes through the host's
 * point transform and then through the list from copiesFor, with apply computing each copy. The
 * dab path also wraps copies around the paper during pattern editing.
 */
#include "engine/drawstate/StrokeConstraints.h"

#include "engine/brushes/EngineBrush.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/input/EngineInputEvents.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Scales sums and differences of x and y so that turning to the diagonal axes, and back again,
// keeps lengths unchanged.
constexpr double kHalfSqrt2 = 0.7071067811865476;

enum GridDirection : int32_t { kNone = 0 };

// The grid ruler's state lives on the canvas: the anchor of the last turn, the grid
// point the stroke has reached (both paper pixels) and the locked direction (0 none,
// 1–4 along an axis, 5–8 along a diagonal).
struct GridState {
    float* anchor;
    float* point;
    // A reference, so a direction set through this short-lived view is written to the canvas and
    // lasts until the next sample.
    int32_t& direction;
};

GridState gridState(EngineCanvas* canvas)
{
    // The four floats are laid out as anchor x, anchor y, point x, point y.
    return GridState{canvas->gridSnapState, canvas->gridSnapState + 2, canvas->gridSnapCounter};
}

// Gives 1 or 2 for falling or rising x, and 3 or 4 for falling or rising y. An exact tie counts as
// y.
int32_t axisDirection(double ux, double uy)
{
    if (std::fabs(ux) > std::fabs(uy))
        return ux < 0 ? 1 : 2;
    return uy < 0 ? 3 : 4;
}

// Here p grows when x and y rise together, and q when x rises while y falls. So 5 and 8 move both
// coordinates down or up, 6 lowers x and raises y, and 7 does the reverse.
int32_t diagonalDirection(double p, double q)
{
    if (std::fabs(p) > std::fabs(q))
        return p < 0 ? 5 : 8;
    return q < 0 ? 6 : 7;
}

// Moves the grid point along the locked direction toward the sample's nearest node,
// never back.
void advance(GridState& state, double c, double d, double g)
{
    // With g = 20 and direction 2, a sample at x = 67 rounds to 3 steps and moves the point to 60.
    // A later sample at 45 rounds to 40, and the max keeps 60.
    const double i = std::round(d / g);
    const double j = std::round(c / g);
    float& gx = state.point[0];
    float& gy = state.point[1];
    switch (state.direction) {
    case 1: gx = static_cast<float>(std::min<double>(gx, j * g)); return;
    case 2: gx = static_cast<float>(std::max<double>(gx, j * g)); return;
    case 3: gy = static_cast<float>(std::min<double>(gy, i * g)); return;
    case 4: gy = static_cast<float>(std::max<double>(gy, i * g)); return;
    default: break;
    }
    // Turns the point into diagonal coordinates: t runs along x + y and u along y - x. Only one of
    // them changes below, so the point stays on its diagonal line.
    double t = (gx + gy) * kHalfSqrt2;
    double u = (gy - gx) * kHalfSqrt2;
    // Rounding is to multiples of g measured along the diagonal. With g = 20, a point at (0, 0)
    // and a sample at (30, 30), t is 42.43 and rounds to 40, so direction 8 puts the point at
    // about (28.28, 28.28).
    const double tg = g * std::round(((c + d) * kHalfSqrt2) / g);
    const double ug = g * std::round(((d - c) * kHalfSqrt2) / g);
    // A move with q < 0 (direction 6) goes up u, one with q > 0 (7) down it: each keeps
    // the grid point moving the way the stroke goes, never back (the other way round the
    // point would never leave the start node).
    switch (state.direction) {
    case 5: t = std::min(t, tg); break;
    case 6: u = std::max(u, ug); break;
    case 7: u = std::min(u, ug); break;
    case 8: t = std::max(t, tg); break;
    default: return;
    }
    // The inverse turn, back to paper x and y.
    gx = static_cast<float>((t - u) * kHalfSqrt2);
    gy = static_cast<float>((t + u) * kHalfSqrt2);
}

// ---- symmetry ----

struct Point {
    float x;
    float y;
};

// One symmetry copy: where a point goes, and whether the copy is a single reflection.
struct Copy {
    int kind; // 0 identity, 1 mirror x, 2 mirror y, 3 half turn, 4–7 radial q1–q4
    bool reflection;
};

// Size must be in the same units as p. Alpha matters only for kinds 4–7; the others are plain
// flips about the paper's middle.
Point apply(const Copy& copy, Point p, Point size, float alpha)
{
    const Point centre{size.x / 2, size.y / 2};
    switch (copy.kind) {
    case 1: return {size.x - p.x, p.y};
    case 2: return {p.x, size.y - p.y};
    case 3: return {size.x - p.x, size.y - p.y};
    case 0: return p;
    default: break;
    }
    const float vx = p.x - centre.x;
    const float vy = p.y - centre.y;
    const float theta = std::atan2(vy, vx);
    const float r = std::hypot(vx, vy);
    // Reflects the point across a line through the centre at angle alpha. With alpha at 45°, a
    // point at angle 0° lands at 90°. q3 does the same across the line at -alpha.
    const Point q1{centre.x + r * std::cos(2 * alpha - theta), centre.y + r * std::sin(2 * alpha - theta)};
    const Point q3{centre.x + r * std::cos(2 * alpha + theta), centre.y - r * std::sin(2 * alpha + theta)};
    switch (copy.kind) {
    case 4: return q1;
    // Mirroring a reflection once more gives a pure rotation, which is why kinds 5 and 7 are not
    // listed as reflections.
    case 5: return {size.x - q1.x, q1.y};
    case 6: return q3;
    default: return {size.x - q3.x, q3.y};
    }
}

// Fills copies with the identity first and returns 1, 2, 4, 6 or 8 for modes 0 to 4, so the array
// needs room for 8. Alpha is written only in modes 3 and 4.
int copiesFor(int32_t mode, Copy* copies, float& alpha)
{
    int count = 0;
    copies[count++] = {0, false};
    if (mode >= 1)
        copies[count++] = {1, true};
    if (mode == 2) {
        copies[count++] = {2, true};
        copies[count++] = {3, false};
    }
    if (mode == 3 || mode == 4) {
        // At 30° the kinds 5 and 7 turn by 120° and 240°, giving three rotations and three
        // reflections. At 45° they turn by 90° and 270°, and mode 4 adds the half turn and the
        // vertical mirror below.
        alpha = static_cast<float>(mode == 3 ? std::numbers::pi / 6 : std::numbers::pi / 4);
        copies[count++] = {4, true};
        copies[count++] = {5, false};
        copies[count++] = {6, true};
        copies[count++] = {7, false};
    }
    if (mode == 4) {
        copies[count++] = {2, true};
        copies[count++] = {3, false};
    }
    return count;
}

Point paperSizeInUnits(EngineCanvas* canvas)
{
    // A zero scale counts as 1, which avoids a division by zero.
    const float scale = canvas->scale != 0 ? canvas->scale : 1;
    return {static_cast<float>(canvas->paperWidth) / scale, static_cast<float>(canvas->paperHeight) / scale};
}

// The host's point transform works in view pixels; canvas units go there and back.
Point transformed(EngineCanvas* canvas, Point p)
{
    if (canvas->callbacks.transformPoint == nullptr)
        return p;
    const float scale = canvas->scale != 0 ? canvas->scale : 1;
    float x = p.x * scale;
    float y = p.y * scale;
    // The point goes from units to paper pixels to view pixels, the host edits it there through
    // the pointers, and the same steps are undone in reverse.
    canvasPaperToView(canvas, x, y, &x, &y);
    EnginePointTransform request{canvas->userData, &x, &y};
    canvas->callbacks.transformPoint(&request);
    canvasViewToPaper(canvas, x, y, &x, &y);
    return {x / scale, y / scale};
}

// Shifts centre and corners together, so the dab keeps its shape and angle.
void moveStamp(EngineBrushStamp& stamp, float dx, float dy)
{
    stamp.centre[0] += dx;
    stamp.centre[1] += dy;
    for (auto& corner : stamp.corners) {
        corner[0] += dx;
        corner[1] += dy;
    }
}

// Compares the bounding box of the corners with the tile from (0, 0) to its size. A box that only
// touches an edge does not count, and a rotated dab may pass on its box alone.
bool overlapsTile(const EngineBrushStamp& stamp, Point tile)
{
    float low[2] = {stamp.corners[0][0], stamp.corners[0][1]};
    float high[2] = {low[0], low[1]};
    for (const auto& corner : stamp.corners) {
        low[0] = std::min(low[0], corner[0]);
        low[1] = std::min(low[1], corner[1]);
        high[0] = std::max(high[0], corner[0]);
        high[1] = std::max(high[1], corner[1]);
    }
    return high[0] > 0 && low[0] < tile.x && high[1] > 0 && low[1] < tile.y;
}

// Adapts canvasGetSymmetricDabs to the signature the brush code expects, ignoring the last
// argument. The count starts at 0 because a null canvas leaves it unwritten.
int symmetricDabsHook(EngineCanvas* canvas, const EngineBrushStamp& stamp, EngineBrushStamp* copies, int)
{
    int count = 0;
    canvasGetSymmetricDabs(canvas, stamp, copies, &count);
    return count;
}

} // namespace

void canvasSnapToGrid(EngineCanvas* canvas, EngineTouchEvent* event)
{
    if (canvas == nullptr || event == nullptr || canvas->gridSpacing == 0)
        return;
    // Grid step in paper pixels: a spacing of 10 at scale 2 gives 20.
    const double g = static_cast<double>(canvas->gridSpacing) * canvas->scale;
    if (g <= 0)
        return;
    float paperX = 0;
    float paperY = 0;
    canvasViewToPaper(canvas, event->x, event->y, &paperX, &paperY);
    const double c = paperX;
    const double d = paperY;
    GridState state = gridState(canvas);

    if (event->phase == kTouchBegan) {
        state.anchor[0] = paperX;
        state.anchor[1] = paperY;
        // The stroke starts on the node nearest the touch, while the anchor keeps the raw position
        // so that travel is measured from where the pen really was.
        state.point[0] = static_cast<float>(std::round(c / g) * g);
        state.point[1] = static_cast<float>(std::round(d / g) * g);
        state.direction = kNone;
    } else {
        double ux = c - state.anchor[0];
        double uy = d - state.anchor[1];
        const double length = std::hypot(ux, uy);
        // The direction is reconsidered only after the pen has moved a little more than one step
        // from the anchor, so small wobbles do not turn the line. Spacing 10 at scale 2 needs more
        // than 24 pixels.
        if (length > (static_cast<double>(canvas->gridSpacing) + 2) * canvas->scale) {
            ux /= length;
            uy /= length;
            const int32_t axis = axisDirection(ux, uy);
            const double p = (ux + uy) * kHalfSqrt2;
            const double q = (ux - uy) * kHalfSqrt2;
            const int32_t diagonal = diagonalDirection(p, q);
            // The first choice fixes the family for the whole stroke: an axis stroke turns only to
            // another axis, and a diagonal one only to another diagonal.
            if (state.direction >= 1 && state.direction <= 4) {
                state.direction = axis;
            } else if (state.direction >= 5) {
                state.direction = diagonal;
            } else if (canvasGetBoolParameter(canvas, "SlopedGridEnabled")) {
                // The stroke takes the grid direction nearest its way. Waiting for a way
                // within 10° of one would never end for a stroke that keeps its slant
                // between an axis and a diagonal: the grid point would stay at the start
                // node and the whole stroke would paint one dot.
                const double alongDiagonal = std::max(std::fabs(p), std::fabs(q));
                // The larger projection wins, so the boundary lies at 22.5°. A way at 30° has 0.87
                // along the axis and 0.97 along the diagonal and goes diagonal; one at 20° has
                // 0.94 against 0.91 and stays on the axis.
                const double alongAxis = std::max(std::fabs(ux), std::fabs(uy));
                state.direction = alongAxis < alongDiagonal ? diagonal : axis;
            } else {
                state.direction = axis;
            }
            // The next turn is measured from here, even when the direction came out the same.
            state.anchor[0] = paperX;
            state.anchor[1] = paperY;
        }
        if (state.direction != kNone)
            advance(state, c, d, g);
    }
    // Until a direction is chosen this is still the start node, so early samples all report that
    // place.
    canvasPaperToView(canvas, state.point[0], state.point[1], &event->x, &event->y);
}

void canvasApplyStrokeConstraints(EngineCanvas* canvas, EngineTouchEvent* event)
{
    if (canvas == nullptr || event == nullptr)
        return;
    if (canvas->gridSpacing != 0)
        canvasSnapToGrid(canvas, event);
    // Runs after the snap, so the host receives the snapped position and may move it off the grid.
    // The flag is 1 only for the first sample of a stroke.
    if (canvas->callbacks.transformTouch != nullptr) {
        EngineTouchTransform request{canvas->userData, &event->x, &event->y,
                                     static_cast<uint8_t>(event->phase == kTouchBegan ? 1 : 0)};
        canvas->callbacks.transformTouch(&request);
    }
}

int canvasGetSymmetryCount(EngineCanvas* canvas)
{
    if (canvas == nullptr || canvas->symmetryMode <= 0)
        return 1;
    // Has to agree with the number of entries copiesFor produces for the same mode.
    return 2 * std::min(canvas->symmetryMode, 4);
}

void canvasGetSymmetricPoints(EngineCanvas* canvas, float x, float y, float* points, int* count)
{
    if (canvas == nullptr || points == nullptr || count == nullptr)
        return;
    // The host's transform is applied once, before the copies are made, so they stay symmetric
    // around the paper's middle.
    const Point p = transformed(canvas, {x, y});
    Copy copies[kSymmetryMaxCopies];
    float alpha = 0;
    *count = copiesFor(std::clamp(canvas->symmetryMode, 0, 4), copies, alpha);
    const Point size = paperSizeInUnits(canvas);
    for (int index = 0; index < *count; ++index) {
        const Point q = apply(copies[index], p, size, alpha);
        points[2 * index] = q.x;
        points[2 * index + 1] = q.y;
    }
}

void canvasGetSymmetricDabs(EngineCanvas* canvas, const EngineBrushStamp& dab, EngineBrushStamp* dabs, int* count)
{
    if (canvas == nullptr || dabs == nullptr || count == nullptr)
        return;
    EngineBrushStamp source = dab;
    const Point moved = transformed(canvas, {dab.centre[0], dab.centre[1]});
    moveStamp(source, moved.x - dab.centre[0], moved.y - dab.centre[1]);
    // With a selection only the transformed dab is returned, without symmetry copies or pattern
    // wrapping.
    if (canvas->selection != nullptr) {
        dabs[0] = source;
        *count = 1;
        return;
    }
    Copy copies[kSymmetryMaxCopies];
    float alpha = 0;
    const int copyCount = copiesFor(std::clamp(canvas->symmetryMode, 0, 4), copies, alpha);
    const Point size = paperSizeInUnits(canvas);
    int written = 0;
    for (int index = 0; index < copyCount; ++index) {
        EngineBrushStamp copy = source;
        const Point centre = apply(copies[index], {source.centre[0], source.centre[1]}, size, alpha);
        copy.centre[0] = centre.x;
        copy.centre[1] = centre.y;
        for (int corner = 0; corner < 4; ++corner) {
            const Point q = apply(copies[index], {source.corners[corner][0], source.corners[corner][1]}, size, alpha);
            copy.corners[corner][0] = q.x;
            copy.corners[corner][1] = q.y;
        }
        // A single reflection reverses handedness, so the flag flips; rotations leave it alone.
        if (copies[index].reflection)
            copy.orientationKept = copy.orientationKept ? 0 : 1;
        if (canvas->patternEditing == 0 || size.x <= 0 || size.y <= 0) {
            dabs[written++] = copy;
            continue;
        }
        // Pattern editing: bring the dab into the tile, then repeat it across every
        // edge it crosses so the pattern tiles seamlessly.
        moveStamp(copy, -std::floor(copy.centre[0] / size.x) * size.x, -std::floor(copy.centre[1] / size.y) * size.y);
        // The centre now lies inside the tile: on a tile 100 wide, -5 has become 95 and 230 has
        // become 30.
        dabs[written++] = copy;
        constexpr int kNeighbours[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
        // A dab spanning x from 85 to 105 on a tile 100 wide is repeated at -15 to 5, which fills
        // the left edge with the part cut off on the right. The copy at 185 to 205 misses the tile
        // and is dropped.
        for (const auto& offset : kNeighbours) {
            EngineBrushStamp duplicate = copy;
            moveStamp(duplicate, offset[0] * size.x, offset[1] * size.y);
            if (overlapsTile(duplicate, size) && written < kBrushMaxStampCopies)
                dabs[written++] = duplicate;
        }
    }
    *count = written;
}

// Registers the hook through which the brush code obtains its symmetry copies.
void canvasInstallSymmetricDabs() { brushInstallSymmetricDabs(symmetricDabsHook); }
