// The three steps every eye-space primitive goes through: the whole-primitive test
// against the six planes of the view volume, clipping against the near plane, and the
// projection to pixels. Side planes only reject here; the 2D clippers cut at the screen.
#include <cmath>
#include <cstring>

#include "render/render.h"

namespace {

// The float-to-int truncation of a projected coordinate, held to a range that the
// centre can still be added to: a point just in front of the near plane and far off to
// the side (a large ground polygon) can project well beyond what an int holds. NaN,
// which only a zero or negative depth could produce, goes to the low end.
int TruncPixel(float v) { return DzTruncHeld(v, -1000000000, 1000000000, -1000000000); }

// The six "all points outside this plane" flags; a primitive is rejected when any
// stays set.
struct Outside {
  bool behindNear = true, beyondFar = true;
  bool right = true, left = true, above = true, below = true;
  bool Any() const { return behindNear || beyondFar || right || left || above || below; }
};

// The side planes compare the float quotient u = x / d with a float extent. The quotient
// is correctly rounded, so u <= limit holds exactly when x / d lies below the midpoint
// between limit and the next float up. That midpoint is an odd multiple of half a step,
// 25 significant bits, so no float x over a float d equals it: there is no tie to round.
// With d > 0 the test is x < mid * d, and that product needs at most 49 bits: exact in a
// double. So the test decides as the division would, without dividing.
double Midpoint(float limit) { return (double(limit) + double(std::nextafter(limit, INFINITY))) / 2; }

// u <= limit for u = a / d, d > 0 and finite, mid = Midpoint(limit).
inline bool AtMost(double a, double d, double mid) { return a < mid * d; }

// What a test needs of the render state: the near and far distances, read per call, and
// the extents with their limits, remade when the extents change (with the projection).
struct View {
  float nearZ, farZ;
  DzRenderExtents extents;
  // False when an extent is not a normal float below the largest one: the quotients are
  // then divided out.
  bool exact;
  double right, left, top, bottom;  // midpoints above the extents
  bool made;
};

// --- side-plane limits ----------------------------------------------------------------------------
// Render thread only; valid for the extents it holds.
View gView = {};

const View& CurrentView() {
  const DzProjection* projection = DzGetProjection();
  const DzRenderExtents* extents = DzGetExtents();
  gView.nearZ = projection->nearZ;
  gView.farZ = projection->farZ;
  if (gView.made && std::memcmp(&gView.extents, extents, sizeof *extents) == 0) return gView;
  gView.made = true;
  gView.extents = *extents;
  auto usable = [](float v) { return std::isnormal(v) && std::isfinite(std::nextafter(v, INFINITY)); };
  gView.exact = usable(extents->right) && usable(extents->left) && usable(extents->top) && usable(extents->bottom);
  gView.right = Midpoint(extents->right);
  gView.left = Midpoint(extents->left);
  gView.top = Midpoint(extents->top);
  gView.bottom = Midpoint(extents->bottom);
  return gView;
}

// The near and far planes test the point's own depth.
inline void ClassifyDepth(Outside* out, int* crossesNear, const View& view, float z) {
  if (z < view.nearZ)
    *crossesNear = 1;
  else
    out->behindNear = false;
  if (z <= view.farZ) out->beyondFar = false;
}

// The side planes test x / d and y / d; a point on a plane counts as inside it.
inline void ClassifySides(Outside* out, const View& view, float x, float y, float d) {
  if (view.exact && d > 0 && d < INFINITY) {
    if (AtMost(x, d, view.right)) out->right = false;
    if (AtMost(-double(x), d, view.left)) out->left = false;
    if (AtMost(y, d, view.top)) out->above = false;
    if (AtMost(-double(y), d, view.bottom)) out->below = false;
    return;
  }
  const float u = x / d, v = y / d;
  if (u <= view.extents.right) out->right = false;
  if (u >= -view.extents.left) out->left = false;
  if (v <= view.extents.top) out->above = false;
  if (v >= -view.extents.bottom) out->below = false;
}

// Points closer than the near plane are measured at the near distance, so that a
// primitive reaching behind the eye is not thrown to the wrong side; in orthographic
// mode every point is measured at the ortho distance.
inline float SideDepth(const View& view, float z, int mode, float orthoDistance) {
  if (mode == DZ_PROJ_ORTHO) return orthoDistance;
  return z > view.nearZ ? z : view.nearZ;
}

int TestPoints(int* crossesNear, int count, const DzVector* points, int mode) {
  *crossesNear = 0;
  if (count <= 0) return 0;
  const View& view = CurrentView();
  const float orthoDistance = DzGetOrthoDist();
  Outside outside;
  for (int i = 0; i < count; ++i) {
    const DzVector& p = points[i];
    ClassifyDepth(&outside, crossesNear, view, p.z);
    ClassifySides(&outside, view, p.x, p.y, SideDepth(view, p.z, mode, orthoDistance));
  }
  return outside.Any() ? 0 : 1;
}

// start + (end - start) t at the plane z = nearZ, for x, y and z alike.
DzVector AtNear(const DzVector& start, const DzVector& end, float nearZ) {
  float t = (nearZ - start.z) / (end.z - start.z);
  return {start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t, start.z + (end.z - start.z) * t};
}

}  // namespace

int DzTestVisible(int* crossesNear, int count, const DzVector* points) {
  return TestPoints(crossesNear, count, points, DzGetProjectionMode());
}

int DzTestVisiblePerspective(int* crossesNear, int count, const DzVector* points) {
  return TestPoints(crossesNear, count, points, DZ_PROJ_PERSPECTIVE);
}

int DzTestVisibleOrtho(int* crossesNear, int count, const DzVector* points) {
  return TestPoints(crossesNear, count, points, DZ_PROJ_ORTHO);
}

// The eight corners are every combination of the two x, y and z values, and each flag
// asks only whether some corner lies inside its plane; so the two depths are tested once
// each and the side planes once per pair of an x (or y) value and a depth: the same
// decision as testing the corners one by one.
int DzTestBoxVisible(int* crossesNear, const DzVector box[2]) {
  *crossesNear = 0;
  const View& view = CurrentView();
  const int mode = DzGetProjectionMode();
  const float orthoDistance = DzGetOrthoDist();
  Outside outside;
  for (int k = 0; k < 2; ++k) {
    const float z = box[k].z;
    ClassifyDepth(&outside, crossesNear, view, z);
    // Once every plane has a corner inside it, the other depth's sides cannot change the
    // decision (only its near test, for crossesNear, still counts).
    if (!outside.Any()) continue;
    const float d = SideDepth(view, z, mode, orthoDistance);
    ClassifySides(&outside, view, box[0].x, box[0].y, d);
    ClassifySides(&outside, view, box[1].x, box[1].y, d);
  }
  return outside.Any() ? 0 : 1;
}

// Keeps the part with z > nearZ. A segment wholly at or behind the plane is flattened
// onto it: the visibility test lets through a segment with one end exactly on the plane
// and the other behind it, and that one must still come out as two finite points.
void DzClipSegmentNear(DzVector out[2], const DzVector in[2], float nearZ) {
  const DzVector a = in[0], b = in[1];
  const bool aFront = a.z > nearZ, bFront = b.z > nearZ;
  if (aFront && bFront) {
    out[0] = a;
    out[1] = b;
  } else if (!aFront && !bFront) {
    out[0] = {a.x, a.y, nearZ};
    out[1] = {b.x, b.y, nearZ};
  } else if (bFront) {
    out[0] = AtNear(a, b, nearZ);
    out[1] = b;
  } else {
    out[0] = a;
    out[1] = AtNear(b, a, nearZ);
  }
}

// One Sutherland-Hodgman pass; every edge emits at most two points, hence the room of
// 2 x count. A vertex exactly on the plane is not in front: it comes out as the
// intersection of each of its edges whose other end is in front (so possibly twice).
void DzClipPolygonNear(int* outCount, DzVector* out, int count, const DzVector* in, float nearZ) {
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const DzVector& start = in[i];
    const DzVector& end = in[i + 1 < count ? i + 1 : 0];
    const bool startFront = start.z > nearZ, endFront = end.z > nearZ;
    if (startFront) {
      out[n++] = start;
      if (!endFront) out[n++] = AtNear(start, end, nearZ);
    } else if (endFront) {
      out[n++] = AtNear(start, end, nearZ);
    }
  }
  *outCount = n;
}

// Truncation toward zero before the centre is added; y grows downward on the screen.
void DzProjectPoints(DzPoint2* out, int count, const DzVector* p) {
  const DzProjection* projection = DzGetProjection();
  const bool ortho = DzGetProjectionMode() == DZ_PROJ_ORTHO;
  const float orthoDistance = DzGetOrthoDist();
  for (int i = 0; i < count; ++i) {
    const float z = ortho ? orthoDistance : p[i].z;
    out[i].x = projection->centerX + TruncPixel(p[i].x / z * projection->magX);
    out[i].y = projection->centerY - TruncPixel(p[i].y / z * projection->magY);
  }
}

void DzProjectPoint(DzPoint2* out, const DzVector* p) { DzProjectPoints(out, 1, p); }

int DzProjectRadius(float radius, float z, float magnification) { return TruncPixel(radius / z * magnification); }
