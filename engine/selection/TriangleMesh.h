#pragma once
// Triangles covering the lasso's filled area, ready for one indexed GL_TRIANGLES draw with
// 32-bit indices.

#include <cstdint>
#include <vector>

struct EnginePointPath;
struct EngineProgram;

struct EngineTriangleMesh {
  std::vector<float> vertices;    // x, y pairs (vertexFloatCount = vertices.size())
  std::vector<uint32_t> indices;  // three per triangle, into the vertex pairs
};

void meshFree(EngineTriangleMesh* mesh);

// Appends b's vertices to a and b's triangles, re-indexed; b is consumed. With no a, b is
// returned as it is.
EngineTriangleMesh* meshAppend(EngineTriangleMesh* a, EngineTriangleMesh* b);

// One mesh for all paths; none when any of them fails to tessellate (or there are none).
EngineTriangleMesh* meshTessellatePaths(EnginePointPath* const* paths, int32_t count);

// Draws the triangles with the given program (position attribute only) into the bound
// target. The tessellator winds them counter-clockwise in y-down canvas space, which GL's
// y-up clip space sees as back faces, so front faces are culled for the draw.
void meshDraw(const EngineTriangleMesh* mesh, EngineProgram* program);
