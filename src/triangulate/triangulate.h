// Polygon triangulation: planar 3D polygons of up to 64 vertices split into index triples
// (DzPolyg3ToTris), the scanline span test that decides which pixels a polygon covers,
// and the contour family for polygons with holes (merge, triangulate, convex pieces).
// Every decomposition takes the shortest valid diagonal, splits and recurses.
// Calls math/ and memory/ (result arrays on the heap); uses display/'s DzPoint2.
#pragma once

#include "display/display.h"
#include "math/math.h"

// Results: 1 on success, 0 on failure (bad vertex count, degenerate polygon, no valid
// diagonal, memory); outputs of a failed call are not meaningful.

// A point of a polygon's plane.
struct DzPoint2F {
  float x, y;
};
// A closed outline of 2D or 3D points (no repeat of the first point at the end).
struct DzContour2 {
  int count;
  DzPoint2F* points;
};
struct DzContour3 {
  int count;
  DzVector* points;
};

enum { DZ_TRIS_MAX_POINTS = 64, DZ_SPAN_MAX_POINTS = 128 };

// --- one polygon into index triples -----------------------------------------------------------
// triangles needs room for count - 2 triples of indices into points. Fails for fewer than
// 3 or more than 64 points (triangleCount 0), a polygon without area, or when no valid
// diagonal is left somewhere. A last point equal to the first is treated as absent.
int DzPolyg3ToTris(int* triangleCount, int (*triangles)[3], int count, const DzVector* points);

// --- scanline span test ----------------------------------------------------------------------------
// Loads a polygon of 3 to DZ_SPAN_MAX_POINTS integer points (0 otherwise, and the previous
// polygon is forgotten). It stays loaded until DzSpanClear or the next setup.
int DzSpanSetup(int count, const DzPoint2* points);
// 1 when (x, y) is strictly inside a span of row y or on a span's left end, else 0.
int DzSpanInside(int x, int y);
// The sorted boundary crossings of row y (at most DZ_SPAN_MAX_POINTS values; count 0
// outside the polygon's box or with nothing loaded). Always 1.
int DzSpanRow(int* count, int* xs, int y);
void DzSpanClear();

// --- polygons with holes (contour 0 outer, the others holes) ------------------------------------------
// Triangles as 3D points, at most capacity of them.
int DzPolygs3ToTris(int* triangleCount, DzVector (*triangles)[3], int capacity, int contourCount,
                    const DzContour3* contours);
// The contours joined by bridges into one outline; out->points is a DzAlloc block the
// caller frees with DzFree.
int DzPolygs3ToPolyg3(DzContour3* out, int contourCount, const DzContour3* contours);
// Appends the triangles of one 2D outline to triangles[*triangleCount...], at most
// capacity in all. An outline of fewer than 3 points prints a warning and adds nothing
// (result 1).
int DzOnePolyg2ToTris(int* triangleCount, DzPoint2F (*triangles)[3], int capacity, const DzContour2* contour);
// 1 when the polygon is convex (3 points or fewer always are), else 0.
int DzIsConvexPolyg3(const DzContour3* polygon);
// Convex pieces of the polygon: *pieces is a DzAlloc array of *pieceCount outlines whose
// point arrays are DzAlloc blocks; free them all with DzFreeContours.
int DzPolyg3ToConvex(int* pieceCount, DzContour3** pieces, const DzContour3* polygon);
void DzFreeContours(int count, DzContour3* contours);
