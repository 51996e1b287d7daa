// The contour family on 3D input: contours are brought into the plane of the outer one,
// holes are joined to the outer outline by the shortest clean bridges, and results are
// mapped back to the input's 3D points through a table of every input vertex.
#include <cmath>

#include "memory/memory.h"
#include "triangulate/triangulate_internal.h"

namespace {

// One record per input vertex: its 3D point and its plane coordinates.
struct BackMap {
  int count;
  DzVector* points;
  DzPoint2F* plane;
};

// The first input vertex whose plane coordinates match within 0.0001; (0, 0, 0) when none does.
DzVector MapBack(const BackMap* map, DzPoint2F p) {
  for (int k = 0; k < map->count; ++k)
    if (std::fabs(map->plane[k].x - p.x) <= DzEpsilon && std::fabs(map->plane[k].y - p.y) <= DzEpsilon)
      return map->points[k];
  return {0, 0, 0};
}

// Twice the signed area: the sign tells which way round the outline runs.
float SignedArea(const DzContour2* c) {
  float sum = 0;
  for (int k = 0; k < c->count; ++k) {
    const DzPoint2F a = c->points[k], b = c->points[(k + 1) % c->count];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum;
}

// The planar version of every contour (in the plane of contour 0, through the world
// origin) in one DzAlloc block, and the back-mapping table pointing into it. 0 when the
// outer contour has no normal or memory ran out.
struct PlaneSet {
  DzContour2* contours;
  BackMap map;
  void* block;
};

int ToPlane(PlaneSet* set, int contourCount, const DzContour3* contours) {
  set->block = nullptr;
  if (contourCount < 1 || contours[0].count < 3) return 0;
  int total = 0;
  for (int c = 0; c < contourCount; ++c) {
    if (contours[c].count < 0) return 0;
    total += contours[c].count;
  }
  DzVector normal, direction;
  if (!DzPolygonNormal(&normal, contours[0].count, contours[0].points)) return 0;
  DzPerpendicular(&direction, &normal);
  const DzVector origin = {0, 0, 0};
  DzPlaneAxes axes;
  if (!DzPlaneAxesFrom(&axes, &normal, &direction, &origin)) return 0;
  const size_t size = size_t(contourCount) * sizeof(DzContour2) + size_t(total) * (sizeof(DzPoint2F) + sizeof(DzVector));
  set->block = DzAlloc(size);
  if (!set->block) return 0;
  set->contours = static_cast<DzContour2*>(set->block);
  DzPoint2F* plane = reinterpret_cast<DzPoint2F*>(set->contours + contourCount);
  DzVector* points = reinterpret_cast<DzVector*>(plane + total);
  set->map = {total, points, plane};
  int at = 0;
  for (int c = 0; c < contourCount; ++c) {
    set->contours[c] = {contours[c].count, plane + at};
    for (int k = 0; k < contours[c].count; ++k, ++at) {
      points[at] = contours[c].points[k];
      plane[at] = DzToPlane(&axes, &points[at]);
    }
  }
  // A hole that runs the same way round as the outer outline is reversed (its 3D points
  // with it, so that the table still pairs them): joined as given, the merged outline
  // would enclose the hole instead of cutting it out.
  const float outerArea = SignedArea(&set->contours[0]);
  for (int c = 1; c < contourCount; ++c) {
    if (SignedArea(&set->contours[c]) * outerArea <= 0) continue;
    const int first = int(set->contours[c].points - plane);
    for (int i = first, j = first + set->contours[c].count - 1; i < j; ++i, --j) {
      const DzPoint2F p = plane[i];
      plane[i] = plane[j];
      plane[j] = p;
      const DzVector q = points[i];
      points[i] = points[j];
      points[j] = q;
    }
  }
  return 1;
}

// Joins hole into outer at the bridge outer[k] - hole[l]:
// outer[0..k], hole[l..] round to hole[l], outer[k..].
int Join(DzContour2* outer, const DzContour2* hole, int k, int l) {
  const int count = outer->count + hole->count + 2;
  DzPoint2F* points = static_cast<DzPoint2F*>(DzAlloc(size_t(count) * sizeof(DzPoint2F)));
  if (!points) return 0;
  int at = 0;
  for (int i = 0; i <= k; ++i) points[at++] = outer->points[i];
  for (int i = 0; i <= hole->count; ++i) points[at++] = hole->points[(l + i) % hole->count];
  for (int i = k; i < outer->count; ++i) points[at++] = outer->points[i];
  *outer = {count, points};
  return 1;
}

// Merges every hole into contours[0]; the result is a DzAlloc block in *merged.
int MergeContours(DzContour2* merged, int contourCount, const DzContour2* contours) {
  DzContour2 outer = {contours[0].count, static_cast<DzPoint2F*>(DzAlloc(size_t(contours[0].count) * sizeof(DzPoint2F)))};
  if (!outer.points) return 0;
  for (int i = 0; i < outer.count; ++i) outer.points[i] = contours[0].points[i];
  bool* joined = static_cast<bool*>(DzAlloc(size_t(contourCount) * sizeof(bool)));
  if (!joined) {
    DzFree(outer.points);
    return 0;
  }
  for (int h = 0; h < contourCount; ++h) joined[h] = h == 0 || contours[h].count == 0;
  for (;;) {
    int bestHole = -1, bestK = -1, bestL = -1;
    float best = 0;
    for (int h = 1; h < contourCount; ++h) {
      if (joined[h]) continue;
      const DzContour2& hole = contours[h];
      for (int k = 0; k < outer.count; ++k) {
        int occurrences = 0;
        for (int i = 0; i < outer.count; ++i)
          if (std::fabs(outer.points[i].x - outer.points[k].x) <= DzEpsilon &&
              std::fabs(outer.points[i].y - outer.points[k].y) <= DzEpsilon)
            ++occurrences;
        if (occurrences > 1) continue;
        for (int l = 0; l < hole.count; ++l) {
          const DzPoint2F p = outer.points[k], q = hole.points[l];
          bool clean = true;
          auto check = [&](const DzContour2& c) {
            for (int e = 0; e < c.count && clean; ++e) {
              const int kind = DzClassifySegments(p, q, c.points[e], c.points[(e + 1) % c.count]);
              clean = kind == DZ_SEG_PARALLEL || kind == DZ_SEG_COLLINEAR || kind == DZ_SEG_SHARED_END ||
                      kind == DZ_SEG_APART;
            }
          };
          check(outer);
          for (int other = 1; other < contourCount && clean; ++other)
            if (!joined[other]) check(contours[other]);
          if (!clean) continue;
          const float length = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
          if (bestHole < 0 || length < best) {
            best = length;
            bestHole = h;
            bestK = k;
            bestL = l;
          }
        }
      }
    }
    if (bestHole < 0) break;
    DzPoint2F* old = outer.points;
    const int ok = Join(&outer, &contours[bestHole], bestK, bestL);
    DzFree(old);
    if (!ok) {
      DzFree(joined);
      return 0;
    }
    joined[bestHole] = true;
  }
  bool all = true;
  for (int h = 0; h < contourCount; ++h) all = all && joined[h];
  DzFree(joined);
  if (!all) {
    DzFree(outer.points);
    return 0;
  }
  *merged = outer;
  return 1;
}

DzContour3 MapContour(const BackMap* map, const DzContour2* c) {
  DzContour3 out = {c->count, static_cast<DzVector*>(DzAlloc(size_t(c->count) * sizeof(DzVector)))};
  if (out.points)
    for (int k = 0; k < c->count; ++k) out.points[k] = MapBack(map, c->points[k]);
  return out;
}

// Splits into convex pieces, appending them to pieces (room for capacity).
int ToConvex(const BackMap* map, const DzContour2* c, DzContour3* pieces, int* count, int capacity) {
  if (DzIsConvex2(c)) {
    if (*count >= capacity) return 0;
    pieces[*count] = MapContour(map, c);
    if (!pieces[*count].points) return 0;
    ++*count;
    return 1;
  }
  DzContour2 first, second;
  if (!DzSplitByDiagonal(c, &first, &second)) return 0;
  const int ok = ToConvex(map, &first, pieces, count, capacity) && ToConvex(map, &second, pieces, count, capacity);
  DzFree(first.points);
  DzFree(second.points);
  return ok;
}

}  // namespace

int DzPolygs3ToTris(int* triangleCount, DzVector (*triangles)[3], int capacity, int contourCount,
                    const DzContour3* contours) {
  *triangleCount = 0;
  PlaneSet set;
  if (!ToPlane(&set, contourCount, contours)) return 0;
  DzContour2 merged;
  int ok = MergeContours(&merged, contourCount, set.contours);
  if (ok) {
    DzPoint2F (*flat)[3] = static_cast<DzPoint2F (*)[3]>(DzAlloc(size_t(capacity > 0 ? capacity : 1) * sizeof(DzPoint2F[3])));
    ok = flat && DzOnePolyg2ToTris(triangleCount, flat, capacity, &merged);
    if (ok)
      for (int t = 0; t < *triangleCount; ++t)
        for (int k = 0; k < 3; ++k) triangles[t][k] = MapBack(&set.map, flat[t][k]);
    if (!ok) *triangleCount = 0;
    DzFree(flat);
    DzFree(merged.points);
  }
  DzFree(set.block);
  return ok;
}

int DzPolygs3ToPolyg3(DzContour3* out, int contourCount, const DzContour3* contours) {
  out->count = 0;
  out->points = nullptr;
  PlaneSet set;
  if (!ToPlane(&set, contourCount, contours)) return 0;
  DzContour2 merged;
  int ok = MergeContours(&merged, contourCount, set.contours);
  if (ok) {
    *out = MapContour(&set.map, &merged);
    ok = out->points != nullptr;
    if (!ok) out->count = 0;
    DzFree(merged.points);
  }
  DzFree(set.block);
  return ok;
}

int DzIsConvexPolyg3(const DzContour3* polygon) {
  if (polygon->count <= 3) return 1;
  PlaneSet set;
  if (!ToPlane(&set, 1, polygon)) return 0;
  const int convex = DzIsConvex2(&set.contours[0]);
  DzFree(set.block);
  return convex;
}

// A polygon of n points splits into at most n - 2 convex pieces.
int DzPolyg3ToConvex(int* pieceCount, DzContour3** pieces, const DzContour3* polygon) {
  *pieceCount = 0;
  *pieces = nullptr;
  PlaneSet set;
  if (!ToPlane(&set, 1, polygon)) return 0;
  const int capacity = polygon->count - 2;
  DzContour3* out = static_cast<DzContour3*>(DzAlloc(size_t(capacity) * sizeof(DzContour3)));
  int count = 0;
  const int ok = out && ToConvex(&set.map, &set.contours[0], out, &count, capacity);
  DzFree(set.block);
  if (!ok) {
    DzFreeContours(count, out);
    return 0;
  }
  *pieceCount = count;
  *pieces = out;
  return 1;
}

void DzFreeContours(int count, DzContour3* contours) {
  if (!contours) return;
  for (int k = 0; k < count; ++k) DzFree(contours[k].points);
  DzFree(contours);
}
