// Outline → triangles through the GLU polygon tessellator. The outline is one contour,
// filled by the nonzero winding rule so that self-intersecting lassos (figure eights,
// stars) fill every loop, and output as separate triangles (the edge-flag callback keeps
// the tessellator from emitting fans and strips).
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/selection/PointPath.h"
#include "engine/selection/TriangleMesh.h"

namespace {

struct TessellationRun {
  std::vector<std::array<GLdouble, 3>> coordinates;  // filled before the run: the tessellator keeps pointers
  std::vector<float> vertices;
  std::vector<uint32_t> indices;
  bool failed = false;
};

using Callback = _GLUfuncptr;

void GLAPIENTRY onVertex(void* vertexData, void* runData) {
  auto* run = static_cast<TessellationRun*>(runData);
  run->indices.push_back(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(vertexData)));
}

// Intersections of crossing edges become new vertices.
void GLAPIENTRY onCombine(GLdouble coords[3], void* [4], GLfloat[4], void** outData, void* runData) {
  auto* run = static_cast<TessellationRun*>(runData);
  const auto index = static_cast<uintptr_t>(run->vertices.size() / 2);
  run->vertices.push_back(static_cast<float>(coords[0]));
  run->vertices.push_back(static_cast<float>(coords[1]));
  *outData = reinterpret_cast<void*>(index);
}

void GLAPIENTRY onEdgeFlag(GLboolean, void*) {}

void GLAPIENTRY onError(GLenum, void* runData) { static_cast<TessellationRun*>(runData)->failed = true; }

}  // namespace

EngineTriangleMesh* pathTessellate(const EnginePointPath* path) {
  TessellationRun run;
  const uint32_t count = pathPointCount(path);
  for (uint32_t i = 0; i < count; ++i) {
    const double x = path->data[2 * i];
    const double y = path->data[2 * i + 1];
    if (!std::isfinite(x) || !std::isfinite(y)) return nullptr;
    run.coordinates.push_back({x, y, 0});
  }
  run.vertices.assign(path->data.begin(), path->data.begin() + path->length);

  GLUtesselator* tessellator = gluNewTess();
  if (!tessellator) return nullptr;
  gluTessCallback(tessellator, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&onVertex));
  gluTessCallback(tessellator, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&onCombine));
  gluTessCallback(tessellator, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&onEdgeFlag));
  gluTessCallback(tessellator, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&onError));
  gluTessProperty(tessellator, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
  gluTessNormal(tessellator, 0, 0, 1);
  gluTessBeginPolygon(tessellator, &run);
  gluTessBeginContour(tessellator);
  for (uint32_t i = 0; i < count; ++i) {
    gluTessVertex(tessellator, run.coordinates[i].data(), reinterpret_cast<void*>(uintptr_t{i}));
  }
  gluTessEndContour(tessellator);
  gluTessEndPolygon(tessellator);
  gluDeleteTess(tessellator);

  if (run.failed || run.indices.size() % 3 != 0) return nullptr;
  auto* mesh = new EngineTriangleMesh;
  mesh->vertices = std::move(run.vertices);
  mesh->indices = std::move(run.indices);
  return mesh;
}
