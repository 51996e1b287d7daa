// The three steps every eye-space primitive goes through: the whole-primitive test
// against the six planes of the view volume, clipping against the near plane, and the
// projection to pixels. Side planes only reject here; the 2D clippers cut at the screen.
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

// u, v: the point's x and y over its depth (or over the ortho distance); z: its own
// depth for the near and far planes. A point on a plane counts as inside it.
void Classify(Outside* out, int* crossesNear, float u, float v, float z) {
  const DzProjection* projection = DzGetProjection();
  const DzRenderExtents* extents = DzGetExtents();
  if (z < projection->nearZ)
    *crossesNear = 1;
  else
    out->behindNear = false;
  if (z <= projection->farZ) out->beyondFar = false;
  if (u <= extents->right) out->right = false;
  if (u >= -extents->left) out->left = false;
  if (v <= extents->top) out->above = false;
  if (v >= -extents->bottom) out->below = false;
}

// start + (end - start) t at the plane z = nearZ, for x, y and z alike.
DzVector AtNear(const DzVector& start, const DzVector& end, float nearZ) {
  float t = (nearZ - start.z) / (end.z - start.z);
  return {start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t, start.z + (end.z - start.z) * t};
}

}  // namespace

int DzTestVisible(int* crossesNear, int count, const DzVector* points) {
  if (DzGetProjectionMode() == DZ_PROJ_ORTHO) return DzTestVisibleOrtho(crossesNear, count, points);
  return DzTestVisiblePerspective(crossesNear, count, points);
}

// Points closer than the near plane are measured at the near distance, so that a
// primitive reaching behind the eye is not thrown to the wrong side.
int DzTestVisiblePerspective(int* crossesNear, int count, const DzVector* points) {
  *crossesNear = 0;
  if (count <= 0) return 0;
  const float nearZ = DzGetProjection()->nearZ;
  Outside outside;
  for (int i = 0; i < count; ++i) {
    const DzVector& p = points[i];
    float d = p.z > nearZ ? p.z : nearZ;
    Classify(&outside, crossesNear, p.x / d, p.y / d, p.z);
  }
  return outside.Any() ? 0 : 1;
}

int DzTestVisibleOrtho(int* crossesNear, int count, const DzVector* points) {
  *crossesNear = 0;
  if (count <= 0) return 0;
  const float distance = DzGetOrthoDist();
  Outside outside;
  for (int i = 0; i < count; ++i) {
    const DzVector& p = points[i];
    Classify(&outside, crossesNear, p.x / distance, p.y / distance, p.z);
  }
  return outside.Any() ? 0 : 1;
}

int DzTestBoxVisible(int* crossesNear, const DzVector box[2]) {
  DzVector corners[8];
  for (int k = 0; k < 8; ++k)
    corners[k] = {box[k & 1].x, box[(k >> 1) & 1].y, box[(k >> 2) & 1].z};
  return DzTestVisible(crossesNear, 8, corners);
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
void DzProjectPoint(DzPoint2* out, const DzVector* p) {
  const DzProjection* projection = DzGetProjection();
  const float z = DzGetProjectionMode() == DZ_PROJ_ORTHO ? DzGetOrthoDist() : p->z;
  out->x = projection->centerX + TruncPixel(p->x / z * projection->magX);
  out->y = projection->centerY - TruncPixel(p->y / z * projection->magY);
}

int DzProjectRadius(float radius, float z, float magnification) { return TruncPixel(radius / z * magnification); }
