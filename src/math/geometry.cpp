// Point, line and plane helpers: offsets and distances from a point to a line, the plane
// of a polygon, projection onto a plane, line-plane intersection (the image renderer's
// ray cast) and a frame's up line. Lengths go through DzHypot, like the rest of the library.
#include <cmath>

#include "math/math.h"

static DzVector Subtract(const DzVector& a, const DzVector& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

void DzLineOffset(DzVector* out, const DzVector* point, const DzLine* line) {
  const DzVector& p0 = line->point;
  const DzVector& d = line->direction;
  DzVector v = Subtract(*point, p0);
  float e = DzDot(&v, &d);
  float dd = DzDot(&d, &d);
  // A zero direction has no foot to project to: the line point stands for the line.
  float s = dd != 0.0f ? e / dd : 0.0f;
  DzVector foot = {p0.x + d.x * s, p0.y + d.y * s, p0.z + d.z * s};
  *out = Subtract(foot, *point);
}

float DzDistancePointLine2(const DzLine2D* line, const float point[2]) {
  float u[2] = {line->direction[0], line->direction[1]};
  DzNormalize2(u, u);
  float v[2] = {point[0] - line->point[0], point[1] - line->point[1]};
  float d = u[0] * v[0] + u[1] * v[1];
  return DzHypot(u[0] * d - v[0], u[1] * d - v[1]);
}

float DzDistancePointLine(const DzLine* line, const DzVector* point) {
  DzVector u = line->direction;
  DzNormalize(&u, &u);
  DzVector v = Subtract(*point, line->point);
  float d = DzDot(&u, &v);
  DzVector w = {u.x * d - v.x, u.y * d - v.y, u.z * d - v.z};
  return DzHypot(w.x, DzHypot(w.y, w.z));
}

int DzPlaneFromPolygon(DzPlane* plane, int count, const DzVector* points) {
  if (count < 1) return 0;
  DzVector normal;
  int ok = DzPolygonNormal(&normal, count, points);
  plane->point = points[0];
  plane->normal = normal;
  return ok;
}

void DzProjectOntoPlane(DzVector* out, const DzPlane* plane, const DzVector* point) {
  const DzVector& n = plane->normal;
  float d = DzDot(&n, &n);
  if (d == 0.0f) return;
  DzVector toPlane = Subtract(plane->point, *point);
  float h = DzDot(&n, &toPlane) / d;
  *out = {point->x + n.x * h, point->y + n.y * h, point->z + n.z * h};
}

int DzIntersectLinePlane(DzVector* out, const DzLine* line, const DzPlane* plane) {
  const DzVector& n = plane->normal;
  const DzVector& d = line->direction;
  float e = DzDot(&n, &d);
  if (std::fabs(e) < DzEpsilon) return 0;
  DzVector fromPlane = Subtract(line->point, plane->point);
  float s = -DzDot(&n, &fromPlane) / e;
  *out = {line->point.x + d.x * s, line->point.y + d.y * s, line->point.z + d.z * s};
  return 1;
}

// The up axis from the frame's cached sines and cosines (body (0, 1, 0) to world).
void DzFrameUpLine(DzLine* line, const DzFrame* frame) {
  float sh = frame->sinHeading, ch = frame->cosHeading;
  float sp = frame->sinPitch, cp = frame->cosPitch;
  float sb = frame->sinBank, cb = frame->cosBank;
  DzLine result;
  result.point = frame->position;
  result.direction = {sh * sp * cb - ch * sb, cp * cb, -ch * sp * cb - sh * sb};
  *line = result;
}
