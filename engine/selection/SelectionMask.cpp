/*
 * Renders the lasso's fill into a temporary paper-size layer and lends it to an action.
 * canvasWithSelectionMask converts the view placement to paper space, writes it into the
 * selection, draws the mask through layerCreateFromDrawable and then puts the view placement back.
 * The drawing code reads the placement from the record, which is why the record itself is changed
 * for the duration.
 */
#include "engine/selection/SelectionMask.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/gl/EngineGLState.h"
#include "engine/gl/EngineProgram.h"
#include "engine/layers/EngineLayer.h"
#include "engine/selection/Placement.h"
#include "engine/selection/Selection.h"
#include "engine/selection/SelectionDrawing.h"
#include "engine/selection/TriangleMesh.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

void selectionFillJitteredInto(EngineSelection* selection, float x, float y, float w, float h) {
  if (!selection) return;
  const bool jittered = selection->jittered != 0;
  // Forces the eight-pass route in selectionDrawJittered, which would otherwise draw once; the
  // caller's flag is put back afterwards.
  selectionSetJittered(selection, true);
  selectionDrawJittered(selection, kSelectionDrawFill, x, y, w, h);
  selectionSetJittered(selection, jittered);
}

EngineLayer* layerCreateFromDrawable(uint32_t glFormat, EngineSelection* selection, float width, float height,
                                     float scale) {
  const float transparent[4] = {0, 0, 0, 0};
  EngineLayer* layer = layerCreate(glFormat, transparent, nullptr, false, width, height, scale);
  if (!layer) return nullptr;
  layerBind(layer);
  glClearColor(0, 0, 0, 0);
  // The fill is added to what the target holds, so the layer has to start from zero for the result
  // to be pure coverage.
  glClear(GL_COLOR_BUFFER_BIT);
  selectionFillJitteredInto(selection, 0, 0, width, height);
  layerSetEmpty(layer, false);
  layerSetDirty(layer, true);
  return layer;
}

void selectionMaskRect(const EngineAffine& placement, float x, float y, float w, float h, float limitW,
                       float limitH, float out[4]) {
  const float corners[4][2] = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (const auto& corner : corners) {
    float px, py;
    affineApply(placement, corner[0], corner[1], &px, &py);
    minX = std::min(minX, px), maxX = std::max(maxX, px);
    minY = std::min(minY, py), maxY = std::max(maxY, py);
  }
  float x0 = std::floor(minX) - 1, y0 = std::floor(minY) - 1;
  // The far edges are derived before the near ones are clamped, so clamping cannot shift them. An
  // extent from 10.3 to 20.7 gives 9 to 9 + 11 + 2 = 22; one from −5 to 3 gives −6 to 4, which is
  // then cut to 0 to 4.
  float x1 = x0 + std::ceil(maxX - minX) + 2, y1 = y0 + std::ceil(maxY - minY) + 2;
  x0 = std::max(x0, 0.0f), y0 = std::max(y0, 0.0f);
  x1 = std::min(x1, limitW), y1 = std::min(y1, limitH);
  if (x1 <= x0 || y1 <= y0) {
    out[0] = 0, out[1] = 0, out[2] = -1, out[3] = -1;
    return;
  }
  out[0] = x0, out[1] = y0, out[2] = x1 - x0, out[3] = y1 - y0;
}

void canvasWithSelectionMask(EngineCanvas* canvas, const std::function<void(const EngineSelectionMask&)>& action) {
  EngineSelection* selection = canvas->selection;
  EngineLayer* current = canvas->currentLayer;
  if (!selection || !current || !canvas->paperLayer) return;

  const EnginePlacement viewPlacement{selection->centerX, selection->centerY, selection->scaleX, selection->scaleY,
                                      selection->rotation};
  // Takes the selection's centred coordinates through its view placement and on to paper. The
  // matrix serves the rectangle below, while its decomposed form goes into the record for drawing.
  const EngineAffine paper = affineMultiply(canvasViewToPaperMatrix(canvas), affineFromPlacement(viewPlacement));
  const EnginePlacement paperPlacement = placementFromAffine(paper);
  selection->centerX = paperPlacement.centerX, selection->centerY = paperPlacement.centerY;
  selection->scaleX = paperPlacement.width, selection->scaleY = paperPlacement.height;
  selection->rotation = paperPlacement.rotation;
  selectionSetJittered(selection, true);

  EngineSelectionMask mask{canvas, nullptr, {0, 0, -1, -1}};
  const EngineSelectionRect bounds = selectionGetBounds(selection);
  // Without points in the outline, the rectangle keeps its empty marker, yet the mask is still
  // made and the action still runs.
  if (bounds.w >= 0 && bounds.h >= 0)
    selectionMaskRect(paper, bounds.x, bounds.y, bounds.w, bounds.h, layerGetWidth(current), layerGetHeight(current),
                      mask.rect);
  const float width = static_cast<float>(canvas->paperWidth), height = static_cast<float>(canvas->paperHeight);
  mask.mask = layerCreateFromDrawable(GL_RGBA, selection, width, height, canvas->scale);
  if (mask.mask) {
    // The mask is freed right after this call, so the action must not keep the pointer.
    action(mask);
    if (mask.rect[2] > 0 && mask.rect[3] > 0)
      canvasUnionDirtyRect(canvas, mask.rect[0], mask.rect[1], mask.rect[2], mask.rect[3]);
    layerFree(mask.mask);
  }

  // Reached even when no mask could be created, so the paper placement does not stay behind in the
  // record.
  selectionSetJittered(selection, false);
  selection->centerX = viewPlacement.centerX, selection->centerY = viewPlacement.centerY;
  selection->scaleX = viewPlacement.width, selection->scaleY = viewPlacement.height;
  selection->rotation = viewPlacement.rotation;
}
