#pragma once
// The lasso's geometry: one outline per symmetry copy, built from view-pixel points while
// the stroke runs, closed with a smooth curve at its end and tessellated for filling. After
// closing, the paths are relative to the centre of their bounding box and the record's
// transform places them: a path point p lies at centre + R(rotation)(scale x · px, scale y · py).
// Drawing it (outline, marching ants, fill) and rendering it into a paper mask belong to the
// canvas's GL side and build on this record.

#include <cstdint>
#include <vector>

struct EnginePointPath;
struct EngineTriangleMesh;
struct EngineProgram;

struct EngineSelection {
  EngineTriangleMesh* mesh = nullptr;     // built when the lasso closes; none if it failed
  std::vector<EnginePointPath*> paths;    // one slot per copy; empty until the lasso begins
  int32_t count = 0;
  float centerX = 0, centerY = 0;
  float scaleX = 1, scaleY = 1;
  float rotation = 0;                     // radians in [0, 2π)
  float dashPhase = 0;
  float lineWidth = 1;                    // the display's content scale
  float lineWidthFactor = 1;
  float alpha = 1;
  uint8_t jittered = 0;
  int32_t building = 0;
  // Drawing (SelectionDrawing.h): the fill's blend factors, and the programs taken on
  // first draw, so a selection made without a GL context costs none.
  int32_t blendSource = 1;           // GL_ONE
  int32_t blendDestination = 0x0303; // GL_ONE_MINUS_SRC_ALPHA
  EngineProgram* colorProgram = nullptr;
  EngineProgram* marchingAntsProgram = nullptr;
};

struct EngineSelectionRect {
  float x, y, w, h;
};

// A fill lasso has one path per symmetry copy; a cut lasso and the zoom rectangle one.
EngineSelection* selectionCreate(int32_t count, float lineWidth);
void selectionFree(EngineSelection* selection);

// `points` holds pointCount (x, y) pairs, copy i for path i; copies beyond the lasso's count
// are ignored. Each returns false and does nothing when the lasso is in the wrong phase:
// beginning while building, adding or closing while not.
bool selectionBegin(EngineSelection* selection, const float* points, int32_t pointCount);
bool selectionAddPoints(EngineSelection* selection, const float* points, int32_t pointCount);
bool selectionClose(EngineSelection* selection, const float* points, int32_t pointCount);

// Union of the paths' bounds in path coordinates; (0, 0, −1, −1) before the lasso begins.
EngineSelectionRect selectionGetBounds(const EngineSelection* selection);
void selectionSetJittered(EngineSelection* selection, bool jittered);
