// The image renderer's entry points as render and the model drawing see them: image/
// (above render) installs one table, and the 3D calls, DzSetProjection, DzSetEye and
// DzSetLightPosition call through it while the image-render switch is on. All points
// and normals are eye space. Pictures (pict/) pass their elements to dot, line and
// polygon: depth test 0 for pictures drawn at once, 1 for queued ones.
#pragma once

#include "render/render.h"

// depthTest: 1 depth-tested writes, 0 unconditional. Results are the renderer's own (1
// done or skipped, 0 aborted by its poll callback) and are not looked at by the callers.
struct DzImageHooks {
  int (*polygon)(int depthTest, int count, const DzVector* points, DzColor color);
  // Depth-tested; skipped when the normal looks away from the camera.
  int (*polygonFacing)(int count, const DzVector* points, const DzVector* normal, DzColor color);
  // Per-vertex normals; the depth-test switch is left as it is.
  int (*polygonSmooth)(int count, const DzVector* points, const DzVector* normals, DzColor color);
  // Depth-tested, with the facing test of polygonFacing.
  int (*polygonSmoothFacing)(int count, const DzVector* points, const DzVector* normals, const DzVector* normal,
                             DzColor color);
  int (*line)(int depthTest, const DzVector* p0, const DzVector* p1, DzColor color);
  int (*dot)(int depthTest, const DzVector* point, DzColor color);
  int (*sphere)(int depthTest, const DzVector* centre, float radius, DzColor color);
  // Lighting of the following faces on (1) or off (0).
  int (*setLighting)(int on);
  // The projection changed (the image is fitted to it again), the light moved, a frame started.
  void (*projectionSet)(const DzProjection* projection);
  void (*lightMoved)();
  void (*frameStarted)();
};
// Installs the table (kept by pointer); null removes it.
void DzSetImageHooks(const DzImageHooks* hooks);
// The table while the image-render switch is on and a table is installed, else null.
const DzImageHooks* DzImageHooksOn();
