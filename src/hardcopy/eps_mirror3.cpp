// The hard copy's 3D mirrors: eye-space points projected with the hard copy's own copy
// of the projection, lines and polygons clipped at its near plane first, then written
// through the 2D mirrors.
#include <cmath>

#include "hardcopy/hardcopy_internal.h"

namespace {

// (trunc(magX / z * x) + centreX, centreY - trunc(magY / z * y)) in double precision.
// A point at or behind the eye, or one that lands beyond the int range, has no place on
// the page: false.
bool Project(DzPoint2* out, const DzVector& p) {
  const DzProjection& projection = EpsStatePtr()->projection;
  if (!(p.z > 0)) return false;
  const double x = double(projection.magX) / double(p.z) * double(p.x);
  const double y = double(projection.magY) / double(p.z) * double(p.y);
  constexpr double kLimit = 1e9;  // far beyond any page, well inside int
  if (!(std::fabs(x) < kLimit && std::fabs(y) < kLimit)) return false;
  out->x = int(x) + projection.centerX;
  out->y = projection.centerY - int(y);
  return true;
}

}  // namespace

int DzEpsLine3(const DzVector* p0, const DzVector* p1, DzColor color) {
  if (!DzEpsIsOpen()) return 0;
  const float nearZ = EpsStatePtr()->projection.nearZ;
  if (!(p0->z > nearZ) && !(p1->z > nearZ)) return 1;
  const DzVector in[2] = {*p0, *p1};
  DzVector clipped[2];
  DzClipSegmentNear(clipped, in, nearZ);
  DzPoint2 a, b;
  if (Project(&a, clipped[0]) && Project(&b, clipped[1])) DzEpsLine2(a, b, color);
  return 1;
}

int DzEpsPolygon3(int count, const DzVector* points, DzColor color) {
  if (!DzEpsIsOpen()) return 0;
  if (count <= 0 || !points) return 1;
  DzWorkMark mark;
  DzVector* clipped = static_cast<DzVector*>(DzWorkMarkAlloc(&mark, 2 * size_t(count) * sizeof(DzVector)));
  if (!clipped) return 1;
  int clippedCount = 0;
  DzClipPolygonNear(&clippedCount, clipped, count, points, EpsStatePtr()->projection.nearZ);
  if (clippedCount > 0) {
    DzPoint2* pixels = static_cast<DzPoint2*>(DzWorkAlloc(size_t(clippedCount) * sizeof(DzPoint2)));
    bool placed = pixels != nullptr;
    for (int i = 0; placed && i < clippedCount; ++i) placed = Project(&pixels[i], clipped[i]);
    if (placed) DzEpsPolygon2(clippedCount, pixels, color);
  }
  DzWorkRelease(mark);
  return 1;
}

int DzEpsDot3(const DzVector* p, DzColor color) {
  if (!DzEpsIsOpen()) return 0;
  DzPoint2 pixel;
  if (Project(&pixel, *p)) DzEpsDot2(pixel, color);
  return 1;
}

int DzEpsMarker3(const DzVector* p, int kind, DzColor color) {
  if (!DzEpsIsOpen()) return 0;
  DzPoint2 pixel;
  if (Project(&pixel, *p)) DzEpsMarker2(pixel, kind, color);
  return 1;
}

int DzEpsTextBlock3(const DzVector* anchor, const char* const* lines, int alignH, int alignV, DzColor color) {
  if (!DzEpsIsOpen()) return 0;
  DzPoint2 pixel;
  if (Project(&pixel, *anchor)) DzEpsTextBlock2(pixel, lines, alignH, alignV, color);
  return 1;
}

int DzEpsDisc3(const DzVector* centre, float radius, DzColor color) {
  if (!DzEpsIsOpen()) return 0;
  const DzProjection& projection = EpsStatePtr()->projection;
  DzPoint2 pixel;
  if (!Project(&pixel, *centre)) return 1;
  const double rx = double(projection.magX) / double(centre->z) * double(radius);
  const double ry = double(radius) * (double(projection.magY) / double(centre->z));
  if (std::fabs(rx) < 1e9 && std::fabs(ry) < 1e9) DzEpsDisc2(pixel, int(rx), int(ry), color);
  return 1;
}
