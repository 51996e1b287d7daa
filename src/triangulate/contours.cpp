// The contour family on 2D outlines: segment classification, valid diagonals (with a
// ray-cast inside test), the shortest-diagonal split, triangulation of one outline and
// the convexity test. Thresholds are the library's 0.0001.
#include <cmath>
#include <cstdio>

#include "memory/memory.h"
#include "triangulate/triangulate_internal.h"

namespace {

bool Near(float a, float b) { return std::fabs(a - b) <= DzEpsilon; }
bool NearPoint(DzPoint2F a, DzPoint2F b) { return Near(a.x, b.x) && Near(a.y, b.y); }
bool NearEnd(float t) { return Near(t, 0) || Near(t, 1); }
bool InUnit(float t) { return t >= 0 && t <= 1; }

// Intersection parameters of the lines a0 + s (a1 - a0) and b0 + t (b1 - b0); 0 when
// they are parallel (cross product of the directions within 0.0001 of 0).
int LineParameters(DzPoint2F a0, DzPoint2F a1, DzPoint2F b0, DzPoint2F b1, float* s, float* t) {
  const float ax = a1.x - a0.x, ay = a1.y - a0.y, bx = b1.x - b0.x, by = b1.y - b0.y;
  const float det = ax * by - ay * bx;
  if (std::fabs(det) <= DzEpsilon) return 0;
  const float dx = b0.x - a0.x, dy = b0.y - a0.y;
  *s = (dx * by - dy * bx) / det;
  *t = (dx * ay - dy * ax) / det;
  return 1;
}

DzPoint2F Midpoint(DzPoint2F a, DzPoint2F b) { return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }

// Ray cast from m towards the midpoint of each edge in turn: the first ray that passes
// cleanly (no collinear edge, no crossing at an edge's end) and crosses something decides
// by the parity of its crossings.
bool Inside(const DzContour2* contour, DzPoint2F m) {
  const int n = contour->count;
  for (int i = 0; i + 1 < n; ++i) {
    const DzPoint2F target = Midpoint(contour->points[i], contour->points[i + 1]);
    int crossings = 0;
    bool undecided = false;
    for (int k = 0; k < n && !undecided; ++k) {
      const DzPoint2F e0 = contour->points[k], e1 = contour->points[(k + 1) % n];
      const int kind = DzClassifySegments(m, target, e0, e1);
      if (kind == DZ_SEG_SAME || kind == DZ_SEG_COLLINEAR) {
        undecided = true;
        break;
      }
      float s, t;
      if (!LineParameters(m, target, e0, e1, &s, &t) || s <= 0) continue;
      if (NearEnd(t)) undecided = true;
      else if (t > 0 && t < 1) ++crossings;
    }
    if (!undecided && crossings > 0) return crossings % 2 == 1;
  }
  return false;
}

int Occurrences(const DzContour2* contour, DzPoint2F p) {
  int found = 0;
  for (int k = 0; k < contour->count; ++k)
    if (NearPoint(contour->points[k], p)) ++found;
  return found;
}

DzPoint2F* NewPoints(int count) { return static_cast<DzPoint2F*>(DzAlloc(size_t(count) * sizeof(DzPoint2F))); }

}  // namespace

int DzClassifySegments(DzPoint2F a0, DzPoint2F a1, DzPoint2F b0, DzPoint2F b1) {
  float s, t;
  if (LineParameters(a0, a1, b0, b1, &s, &t)) {
    if (NearEnd(t) && NearEnd(s)) return DZ_SEG_SHARED_END;
    if (NearEnd(t) && InUnit(s)) return DZ_SEG_END_OF_B;
    if (NearEnd(s) && InUnit(t)) return DZ_SEG_END_OF_A;
    if (!InUnit(t) || !InUnit(s)) return DZ_SEG_APART;
    return DZ_SEG_CROSS;
  }
  if ((NearPoint(a0, b0) && NearPoint(a1, b1)) || (NearPoint(a0, b1) && NearPoint(a1, b0))) return DZ_SEG_SAME;
  const float cross = (a1.x - a0.x) * (b0.y - a0.y) - (a1.y - a0.y) * (b0.x - a0.x);
  return std::fabs(cross) > DzEpsilon ? DZ_SEG_PARALLEL : DZ_SEG_COLLINEAR;
}

int DzIsValidDiagonal(const DzContour2* contour, int i, int j) {
  const int n = contour->count;
  const DzPoint2F p = contour->points[i], q = contour->points[j];
  if (Occurrences(contour, p) > 1 || Occurrences(contour, q) > 1) return 0;
  for (int k = 0; k < n; ++k) {
    const int kind = DzClassifySegments(p, q, contour->points[k], contour->points[(k + 1) % n]);
    if (kind != DZ_SEG_PARALLEL && kind != DZ_SEG_SHARED_END && kind != DZ_SEG_APART) return 0;
  }
  return Inside(contour, Midpoint(p, q)) ? 1 : 0;
}

// The closing pair (0, count - 1) is an edge, never a diagonal: taking it would hand the
// same outline back and recurse for ever.
int DzSplitByDiagonal(const DzContour2* contour, DzContour2* first, DzContour2* second) {
  const int n = contour->count;
  int bestI = -1, bestJ = -1;
  float best = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = n - 1; j >= i + 2; --j) {
      if (i == 0 && j == n - 1) continue;
      if (!DzIsValidDiagonal(contour, i, j)) continue;
      const DzPoint2F p = contour->points[i], q = contour->points[j];
      const float length = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
      if (bestI < 0 || length < best) {
        best = length;
        bestI = i;
        bestJ = j;
      }
    }
  }
  if (bestI < 0) return 0;
  first->count = bestJ - bestI + 1;
  second->count = n - first->count + 2;
  first->points = NewPoints(first->count);
  second->points = NewPoints(second->count);
  if (!first->points || !second->points) {
    DzFree(first->points);
    DzFree(second->points);
    return 0;
  }
  for (int k = 0; k < first->count; ++k) first->points[k] = contour->points[bestI + k];
  int at = 0;
  for (int k = 0; k <= bestI; ++k) second->points[at++] = contour->points[k];
  for (int k = bestJ; k < n; ++k) second->points[at++] = contour->points[k];
  return 1;
}

int DzOnePolyg2ToTris(int* triangleCount, DzPoint2F (*triangles)[3], int capacity, const DzContour2* contour) {
  if (contour->count < 3) {
    fprintf(stderr, "DzOnePolyg2ToTris@ilncross\n");
    fprintf(stderr, "Warning:less than 3 edges of polygon appeared.\n");
    return 1;
  }
  if (contour->count == 3) {
    if (*triangleCount >= capacity) return 0;
    for (int k = 0; k < 3; ++k) triangles[*triangleCount][k] = contour->points[k];
    ++*triangleCount;
    return 1;
  }
  DzContour2 first, second;
  if (!DzSplitByDiagonal(contour, &first, &second)) return 0;
  const int ok = DzOnePolyg2ToTris(triangleCount, triangles, capacity, &first) &&
                 DzOnePolyg2ToTris(triangleCount, triangles, capacity, &second);
  DzFree(first.points);
  DzFree(second.points);
  return ok;
}

// Points in a straight line or repeated add nothing to the shape: the middle point of
// every such triple is dropped (repeatedly) before the diagonal test.
int DzIsConvex2(const DzContour2* contour) {
  if (contour->count <= 3) return 1;
  DzContour2 kept = {contour->count, NewPoints(contour->count)};
  if (!kept.points) return 0;
  for (int k = 0; k < kept.count; ++k) kept.points[k] = contour->points[k];
  bool dropped = true;
  while (dropped && kept.count > 3) {
    dropped = false;
    for (int k = 0; k < kept.count && kept.count > 3; ++k) {
      const DzPoint2F a = kept.points[(k + kept.count - 1) % kept.count], b = kept.points[k],
                      c = kept.points[(k + 1) % kept.count];
      const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
      if (NearPoint(a, b) || NearPoint(b, c) || NearPoint(a, c) || std::fabs(cross) <= DzEpsilon) {
        for (int m = k; m + 1 < kept.count; ++m) kept.points[m] = kept.points[m + 1];
        --kept.count;
        dropped = true;
        --k;
      }
    }
  }
  int convex = 1;
  for (int i = 0; i < kept.count && convex; ++i)
    for (int j = i + 2; j < kept.count && convex; ++j)
      if (!(i == 0 && j == kept.count - 1) && !DzIsValidDiagonal(&kept, i, j)) convex = 0;
  DzFree(kept.points);
  return convex;
}
