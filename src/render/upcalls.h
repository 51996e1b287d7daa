// Render's upcalls: everything that render, and the model and picture drawing on top of
// it, call in the folders above them. Each of those folders installs its entries here;
// render never includes them.
// - Node drawers: a folder that queues whole objects (surf/ for models, pict/ for
//   pictures) registers its node type when it first queues one; the flush calls the drawer.
// - The consumers: the image renderer (image/), the hard copy (hardcopy/) and the scene
//   capture (capture/). Each installs one table when it starts and removes it when it
//   stops, and the installed table is the consumer's switch: while it is there, the 3D
//   calls hand their shapes to it and the public 2D family (draw2d/) mirrors to the 2D
//   table it carries. Tables are kept by pointer and must outlive their installation.
// All points and normals handed to a consumer are eye space. Results of the entries are
// the consumers' own and are not looked at by the callers.
#pragma once

#include <cstddef>

#include "draw2d/draw2d.h"
#include "render/render.h"

// --- node drawers --------------------------------------------------------------------------------
// Draws one node at flush time, farthest first.
typedef void (*DzNodeDrawer)(DzNode* node);
// Installs the payload size and drawer of a type that a folder above render owns; types
// 1-8 and 11 are built in. Registering again replaces the entry.
void DzRegisterNodeType(int type, size_t payloadSize, DzNodeDrawer draw);

// --- the image renderer ----------------------------------------------------------------------------
// The queued and immediate 3D calls, DzSetProjection, DzSetEye, DzSetLightPosition and
// the model drawing. Pictures pass their elements to dot, line and polygon. depthTest is
// DZ_DEPTH_TEST_ON for queued shapes, _OFF for shapes drawn at once.
struct DzImageHooks {
  // The 2D family's counterparts, for draw2d's DZ_MIRROR_IMAGE slot.
  const DzMirror2* mirror2;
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
// Installs the table, which turns the image-render mode on; null turns it off.
void DzSetImageHooks(const DzImageHooks* hooks);
// The installed table while the image-render mode is on, else null.
const DzImageHooks* DzImageHooksOn();

// --- the hard copy -----------------------------------------------------------------------------------
// DzSetProjection, the flush (each node drawn, with the unclipped points and the lit
// colour), the immediate 3D calls, the model drawing (every face takes the clipping path
// while the hard copy is open) and the pictures. Points are in front of the near plane,
// except for line and polygon, which clip themselves.
struct DzEpsHooks {
  // The 2D family's counterparts, for draw2d's DZ_MIRROR_HARDCOPY slot.
  const DzMirror2* mirror2;
  // The projection made current: the hard copy projects with its own copy of it.
  int (*projectionSet)(const DzProjection* projection);
  int (*line)(const DzVector* p0, const DzVector* p1, DzColor color);
  int (*dot)(const DzVector* point, DzColor color);
  int (*polygon)(int count, const DzVector* points, DzColor color);
  int (*disc)(const DzVector* centre, float radius, DzColor color);
  int (*marker)(const DzVector* point, int kind, DzColor color);
  int (*textBlock)(const DzVector* anchor, const char* const* lines, int alignH, int alignV, DzColor color);
};
// Installs the table, which opens the hard copy to the drawing; null closes it.
void DzSetEpsHooks(const DzEpsHooks* hooks);
// The installed table while the hard copy is open, else null.
const DzEpsHooks* DzEpsHooksOn();

// --- the scene capture ----------------------------------------------------------------------------
// The queued and immediate 3D calls, the model drawing and the pictures, before their
// visibility test, so that everything drawn is recorded, visible or not (one-sided
// polygons are not culled while capturing). Points give the capture nothing and have no
// entry.
struct DzCaptureHooks {
  // Two-sided: recorded in both windings.
  int (*line)(const DzVector* p0, const DzVector* p1, DzColor color);
  int (*polygon)(int count, const DzVector* points, DzColor color);
  // One-sided, its winding turned to agree with the normal.
  int (*polygonFacing)(int count, const DzVector* points, const DzVector* normal, DzColor color);
  // Per-vertex normals, two-sided.
  int (*polygonSmooth)(int count, const DzVector* points, const DzVector* normals, DzColor color);
  // Per-vertex normals, one-sided about the face normal.
  int (*polygonSmoothFacing)(int count, const DzVector* points, const DzVector* normals, const DzVector* normal,
                             DzColor color);
};
// Installs the table, which turns the capture on; null turns it off.
void DzSetCaptureHooks(const DzCaptureHooks* hooks);
// The installed table while the capture is on, else null.
const DzCaptureHooks* DzCaptureHooksOn();
