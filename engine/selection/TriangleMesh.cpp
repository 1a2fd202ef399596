/*
 * Joins the triangles of several lasso outlines into one mesh and draws it in a single call. Each
 * path is tessellated on its own and folded into a running mesh, which takes over the parts as
 * they come.
 */
#include "engine/selection/TriangleMesh.h"

#include "engine/selection/PointPath.h"
#include "engine/gl/EngineGLState.h"

#include <GLES2/gl2.h>

void meshFree(EngineTriangleMesh* mesh) { delete mesh; }

EngineTriangleMesh* meshAppend(EngineTriangleMesh* a, EngineTriangleMesh* b) {
  if (!a) return b;
  if (!b) return a;
  const auto offset = static_cast<uint32_t>(a->vertices.size() / 2);
  a->vertices.insert(a->vertices.end(), b->vertices.begin(), b->vertices.end());
  a->indices.reserve(a->indices.size() + b->indices.size());
  // b's indices count from its own first vertex, so they move up by the pairs a held before the
  // insert: with 4 pairs in a, b's index 2 becomes 6.
  for (uint32_t index : b->indices) a->indices.push_back(index + offset);
  meshFree(b);
  return a;
}

EngineTriangleMesh* meshTessellatePaths(EnginePointPath* const* paths, int32_t count) {
  EngineTriangleMesh* mesh = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    EngineTriangleMesh* part = paths[i] ? pathTessellate(paths[i]) : nullptr;
    // A null path counts as a failure too; the parts joined so far are freed.
    if (!part) {
      meshFree(mesh);
      return nullptr;
    }
    mesh = meshAppend(mesh, part);
  }
  return mesh;
}

void meshDraw(const EngineTriangleMesh* mesh, EngineProgram* program) {
  if (!mesh || !program || mesh->indices.empty()) return;
  glCullFace(GL_FRONT);
  glStateSetPositionArray(mesh->vertices.data(), 0, program);
  glStateDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh->indices.size()), GL_UNSIGNED_INT,
                      mesh->indices.data(), program);
  glStateSetPositionArray(nullptr, 0, program);
  glCullFace(GL_BACK);
}
