// The EPS hard copy's entry points as render and the model and picture drawing see them:
// hardcopy/ (above render) installs one table when the hard copy opens, and the flush,
// the immediate 3D calls, DzSetProjection, the model drawing and the pictures call
// through it while the hard-copy switch is on. All points are eye space, in front of the
// near plane except for line and polygon, which clip themselves.
#pragma once

#include "render/render.h"

// Results are the hard copy's own and are not looked at by the callers.
struct DzEpsHooks {
  // The projection made current: the hard copy projects with its own copy of it.
  int (*projectionSet)(const DzProjection* projection);
  int (*line)(const DzVector* p0, const DzVector* p1, DzColor color);
  int (*dot)(const DzVector* point, DzColor color);
  int (*polygon)(int count, const DzVector* points, DzColor color);
  int (*disc)(const DzVector* centre, float radius, DzColor color);
  int (*marker)(const DzVector* point, int kind, DzColor color);
  int (*textBlock)(const DzVector* anchor, const char* const* lines, int alignH, int alignV, DzColor color);
};
// Installs the table (kept by pointer); null removes it.
void DzSetEpsHooks(const DzEpsHooks* hooks);
// The table while the hard-copy switch is on and a table is installed, else null.
const DzEpsHooks* DzEpsHooksOn();
