// Internal to src/triangulate/: plane coordinates shared by both families, and the
// contour family's segment classification and diagonal search on 2D outlines.
#pragma once

#include "triangulate/triangulate.h"

// The axes of a polygon's plane: 2D point = (right . (p - origin), forward . (p - origin)).
struct DzPlaneAxes {
  DzVector origin, right, forward;
};
// Axes from the plane normal and a direction in the plane (the attitude with forward
// along direction and up along normal). 0 when the normal is zero.
int DzPlaneAxesFrom(DzPlaneAxes* axes, const DzVector* normal, const DzVector* direction, const DzVector* origin);
DzPoint2F DzToPlane(const DzPlaneAxes* axes, const DzVector* p);

// How segment a (a0 to a1) meets segment b (b0 to b1):
enum {
  DZ_SEG_SAME = 0,        // parallel: the same segment (either direction)
  DZ_SEG_PARALLEL = 1,    // parallel, not collinear
  DZ_SEG_COLLINEAR = 2,   // parallel and collinear
  DZ_SEG_SHARED_END = 3,  // crossing at an end of both
  DZ_SEG_CROSS = 4,       // proper crossing inside both
  DZ_SEG_APART = 5,       // the lines cross outside one of the segments
  DZ_SEG_END_OF_A = 6,    // at an end of a, inside b
  DZ_SEG_END_OF_B = 7     // at an end of b, inside a
};
int DzClassifySegments(DzPoint2F a0, DzPoint2F a1, DzPoint2F b0, DzPoint2F b1);
// 1 when the segment from points[i] to points[j] is a valid diagonal of the outline.
int DzIsValidDiagonal(const DzContour2* contour, int i, int j);
// The shortest valid diagonal (i < j) splits the outline into first (points i..j) and
// second (0..i, then j..count-1), both DzAlloc blocks. 0 when there is none or memory ran out.
int DzSplitByDiagonal(const DzContour2* contour, DzContour2* first, DzContour2* second);
// 1 when the 2D outline is convex.
int DzIsConvex2(const DzContour2* contour);
