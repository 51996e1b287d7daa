// The scene capture's entry points as render and the model and picture drawing see them:
// capture/ (above render) installs one table when a capture begins, and the queued and
// immediate 3D calls, the model drawing and the pictures hand it their eye-space geometry
// before their visibility test while the capture switch is on, so that everything drawn
// is recorded, visible or not. Points give the capture nothing and have no entry.
#pragma once

#include "render/render.h"

// Results: 1 recorded, 0 when the capture ran out of memory (the drawing goes on); the
// callers do not look at them.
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
// Installs the table (kept by pointer); null removes it.
void DzSetCaptureHooks(const DzCaptureHooks* hooks);
// The table while the capture switch is on and a table is installed, else null.
const DzCaptureHooks* DzCaptureHooksOn();
