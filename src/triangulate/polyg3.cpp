// DzPolyg3ToTris: a planar polygon of up to 64 vertices into triangles of vertex indices,
// by the shortest valid diagonal, recursively. The plane coordinates are scaled so that
// the integer span test that decides "inside" sees at least 256 units on each axis.
#include <cmath>

#include "triangulate/triangulate_internal.h"

int DzPlaneAxesFrom(DzPlaneAxes* axes, const DzVector* normal, const DzVector* direction, const DzVector* origin) {
  if (normal->x == 0 && normal->y == 0 && normal->z == 0) return 0;
  DzAttitude attitude;
  DzVectorsToAttitude(&attitude, direction, normal);
  DzVector forward, up;
  DzAttitudeToVectors(&forward, &up, &attitude);
  axes->origin = *origin;
  axes->forward = forward;
  DzCross(&axes->right, &up, &forward);
  return 1;
}

DzPoint2F DzToPlane(const DzPlaneAxes* axes, const DzVector* p) {
  const DzVector d = {p->x - axes->origin.x, p->y - axes->origin.y, p->z - axes->origin.z};
  return {DzDot(&axes->right, &d), DzDot(&axes->forward, &d)};
}

namespace {

// --- one triangulation (render thread) -------------------------------------------------------
// The scaled plane points of the polygon and the triangles found so far; valid during
// one DzPolyg3ToTris call.
struct TrisState {
  DzPoint2F points[DZ_TRIS_MAX_POINTS];
  int (*triangles)[3];
  int count;
  int capacity;
};
TrisState gTris;

bool SamePoint(DzPoint2F a, DzPoint2F b) { return a.x == b.x && a.y == b.y; }

float Cross(DzPoint2F o, DzPoint2F a, DzPoint2F b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Segments pq and rs meet: their lines cross (not parallel) at a point within both
// segments' x and y ranges, ends included.
bool SegmentsMeet(DzPoint2F p, DzPoint2F q, DzPoint2F r, DzPoint2F s) {
  const float dx1 = q.x - p.x, dy1 = q.y - p.y, dx2 = s.x - r.x, dy2 = s.y - r.y;
  const float det = dx1 * dy2 - dy1 * dx2;
  if (det == 0) return false;
  const float t = ((r.x - p.x) * dy2 - (r.y - p.y) * dx2) / det;
  const float x = p.x + t * dx1, y = p.y + t * dy1;
  auto within = [](float v, float a, float b) { return v >= std::fmin(a, b) && v <= std::fmax(a, b); };
  return within(x, p.x, q.x) && within(y, p.y, q.y) && within(x, r.x, s.x) && within(y, r.y, s.y);
}

// An edge from the diagonal's end e towards f that runs along the diagonal e..g: the
// diagonal would lie on the boundary and cut off a triangle of no area.
bool AlongDiagonal(DzPoint2F e, DzPoint2F f, DzPoint2F g) {
  const float dot = (f.x - e.x) * (g.x - e.x) + (f.y - e.y) * (g.y - e.y);
  return dot > 0 && std::fabs(Cross(e, f, g)) <= DzEpsilon * std::sqrt((f.x - e.x) * (f.x - e.x) + (f.y - e.y) * (f.y - e.y)) *
                                                   std::sqrt((g.x - e.x) * (g.x - e.x) + (g.y - e.y) * (g.y - e.y));
}

bool ValidDiagonal(int n, const int* list, int i, int j) {
  const DzPoint2F p = gTris.points[list[i]], q = gTris.points[list[j]];
  for (int k = 0; k < n; ++k) {
    const int k1 = (k + 1) % n;
    if (k == i || k == j || k1 == i || k1 == j) continue;
    if (SegmentsMeet(p, q, gTris.points[list[k]], gTris.points[list[k1]])) return false;
  }
  const DzPoint2F beforeP = gTris.points[list[(i + n - 1) % n]], afterP = gTris.points[list[i + 1]];
  const DzPoint2F beforeQ = gTris.points[list[j - 1]], afterQ = gTris.points[list[(j + 1) % n]];
  if (AlongDiagonal(p, beforeP, q) || AlongDiagonal(p, afterP, q) || AlongDiagonal(q, beforeQ, p) ||
      AlongDiagonal(q, afterQ, p))
    return false;
  // The span test sees the list's polygon in whole units, so the midpoint is truncated too.
  return DzSpanInside(int((p.x + q.x) * 0.5f), int((p.y + q.y) * 0.5f)) == 1;
}

// Triangulates the polygon of the listed points (indices into gTris.points), emitting
// index triples; 1 when the whole list was triangulated.
int Triangulate2(int n, const int* list) {
  while (n > 1 && SamePoint(gTris.points[list[n - 1]], gTris.points[list[0]])) --n;
  if (n <= 2) return 0;
  if (n == 3) {
    if (gTris.count >= gTris.capacity) return 0;
    int* t = gTris.triangles[gTris.count++];
    t[0] = list[0];
    t[1] = list[1];
    t[2] = list[2];
    return 1;
  }
  DzPoint2 spanPoints[DZ_TRIS_MAX_POINTS];
  for (int k = 0; k < n; ++k) spanPoints[k] = {int(gTris.points[list[k]].x), int(gTris.points[list[k]].y)};
  if (!DzSpanSetup(n, spanPoints)) return 0;
  int bestI = -1, bestJ = -1;
  float best = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      if (!ValidDiagonal(n, list, i, j)) continue;
      const DzPoint2F p = gTris.points[list[i]], q = gTris.points[list[j]];
      const float length = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y));
      if (bestI < 0 || length < best) {
        best = length;
        bestI = i;
        bestJ = j;
      }
    }
  }
  if (bestI < 0) return 0;
  int first[DZ_TRIS_MAX_POINTS], second[DZ_TRIS_MAX_POINTS];
  int firstCount = 0, secondCount = 0;
  for (int k = bestI; k <= bestJ; ++k) first[firstCount++] = list[k];
  for (int k = bestJ; k < n; ++k) second[secondCount++] = list[k];
  for (int k = 0; k <= bestI; ++k) second[secondCount++] = list[k];
  return Triangulate2(firstCount, first) && Triangulate2(secondCount, second);
}

}  // namespace

int DzPolyg3ToTris(int* triangleCount, int (*triangles)[3], int count, const DzVector* points) {
  *triangleCount = 0;
  if (count < 3 || count > DZ_TRIS_MAX_POINTS) return 0;
  DzVector normal;
  if (!DzPolygonNormal(&normal, count, points)) return 0;
  DzVector centroid;
  DzAveragePoints(&centroid, count, points);
  const DzVector edge = {points[1].x - points[0].x, points[1].y - points[0].y, points[1].z - points[0].z};
  DzPlaneAxes axes;
  if (!DzPlaneAxesFrom(&axes, &normal, &edge, &centroid)) return 0;
  DzPoint2F low = {0, 0}, high = {0, 0};
  for (int i = 0; i < count; ++i) {
    const DzPoint2F p = DzToPlane(&axes, &points[i]);
    gTris.points[i] = p;
    if (i == 0 || p.x < low.x) low.x = p.x;
    if (i == 0 || p.y < low.y) low.y = p.y;
    if (i == 0 || p.x > high.x) high.x = p.x;
    if (i == 0 || p.y > high.y) high.y = p.y;
  }
  const float width = high.x - low.x, height = high.y - low.y;
  if (width == 0 || height == 0) return 0;
  const float scaleX = width < 256 ? 256 / width : 1, scaleY = height < 256 ? 256 / height : 1;
  for (int i = 0; i < count; ++i) {
    gTris.points[i].x *= scaleX;
    gTris.points[i].y *= scaleY;
  }
  gTris.triangles = triangles;
  gTris.count = 0;
  gTris.capacity = count - 2;
  int list[DZ_TRIS_MAX_POINTS];
  for (int i = 0; i < count; ++i) list[i] = i;
  const int ok = Triangulate2(count, list);
  *triangleCount = gTris.count;
  return ok;
}
