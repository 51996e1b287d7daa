// Geometry of SURF models that needs no drawing state: scaling a loaded model, its
// radius, the point-in-box test for a placed model, and the winding test that decides
// the orientation of a face about its normal (the loader and the scene capture use it).
#include <cmath>

#include "surf/surf.h"

namespace {

// Edges whose ray test was undecided before the winding test gives up. Real faces decide
// on their first or second edge; the cap keeps a hostile face of a hundred thousand
// points, every ray of which grazes a vertex, from taking quadratic time.
enum { MAX_WINDING_EDGES = 256 };

// The polygon's plane: 2D coordinates of p are (r . (p - origin), u . (p - origin)).
struct PlaneAxes {
  DzVector origin, r, u;
};

void ToPlane(float out[2], const PlaneAxes& axes, const DzVector& p) {
  DzVector d = {p.x - axes.origin.x, p.y - axes.origin.y, p.z - axes.origin.z};
  out[0] = DzDot(&axes.r, &d);
  out[1] = DzDot(&axes.u, &d);
}

bool SamePoint(const DzVector& a, const DzVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

float Length(const DzVector& v) { return DzHypot(v.x, DzHypot(v.y, v.z)); }

}  // namespace

void DzScaleSurf(DzSurfModel* model, float factor) {
  if (!model) return;
  for (int i = 0; i < model->vertexCount; i++) {
    DzVector& p = model->vertices[i].position;
    p = DzVector{p.x * factor, p.y * factor, p.z * factor};
  }
  for (int f = 0; f < model->faceCount; f++) {
    DzVector& p = model->faces[f].point;
    p = DzVector{p.x * factor, p.y * factor, p.z * factor};
  }
  // A negative factor swaps minimum and maximum; the corners are laid out again so that
  // corner 0 stays the minimum and the box tests keep working.
  DzVector a = model->corners[0], b = model->corners[7];
  a = DzVector{a.x * factor, a.y * factor, a.z * factor};
  b = DzVector{b.x * factor, b.y * factor, b.z * factor};
  DzVector lo = {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
  DzVector hi = {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
  for (int k = 0; k < 8; k++)
    model->corners[k] = DzVector{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
}

void DzSurfRadius(float* radius, const DzSurfModel* model) {
  if (!radius || !model) return;
  float a = Length(model->corners[0]);
  float b = Length(model->corners[7]);
  *radius = a > b ? a : b;
}

int DzPointInSurfBox(const DzSurfModel* model, const DzPosAtt* pose, const DzVector* point, float margin) {
  if (!model || !pose || !point) return 0;
  DzFrame frame;
  DzFrameFromPose(&frame, pose);
  DzVector offset = {point->x - pose->position.x, point->y - pose->position.y, point->z - pose->position.z};
  DzVector p;
  DzWorldToBody(&p, &frame, &offset);
  const DzVector& lo = model->corners[0];
  const DzVector& hi = model->corners[7];
  return p.x >= lo.x - margin && p.x <= hi.x + margin && p.y >= lo.y - margin && p.y <= hi.y + margin &&
         p.z >= lo.z - margin && p.z <= hi.z + margin;
}

// Point-in-polygon parity from each edge in turn: a ray from the edge's midpoint along
// its left normal (-dy, dx) crosses the rest of the outline an odd number of times when
// the interior lies to the left, that is when the outline runs counter-clockwise. A ray
// through a vertex cannot be counted, so that edge is undecided and the next one tried.
int DzPolygonWinding(int count, const DzVector* points, const DzVector* normal) {
  if (count <= 0 || !points || !normal) return 0;
  int n = count;
  if (n >= 2 && SamePoint(points[n - 1], points[0])) n--;
  PlaneAxes axes;
  axes.origin = points[0];
  DzPerpendicular(&axes.u, normal);
  DzCross(&axes.r, normal, &axes.u);
  if (n >= 2) {
    float last[2];
    ToPlane(last, axes, points[n - 1]);
    if (last[0] == 0 && last[1] == 0) n--;
  }

  int tried = 0;
  for (int i = 0; i < n && tried < MAX_WINDING_EDGES; i++) {
    float a[2], b[2];
    ToPlane(a, axes, points[i]);
    ToPlane(b, axes, points[(i + 1) % n]);
    float dx = b[0] - a[0], dy = b[1] - a[1];
    if (std::fabs(dx) + std::fabs(dy) <= DzEpsilon) continue;
    tried++;
    float mid[2] = {(a[0] + b[0]) * 0.5f, (a[1] + b[1]) * 0.5f};
    float ray[2] = {-dy, dx};
    int hits = 0;
    bool undecided = false;
    for (int j = 0; j < n && !undecided; j++) {
      if (j == i) continue;
      float c[2], d[2];
      ToPlane(c, axes, points[j]);
      ToPlane(d, axes, points[(j + 1) % n]);
      float ex = d[0] - c[0], ey = d[1] - c[1];
      float cross = ray[0] * ey - ray[1] * ex;
      if (std::fabs(cross) <= DzEpsilon) continue;  // parallel
      float wx = c[0] - mid[0], wy = c[1] - mid[1];
      float t = (wx * ey - wy * ex) / cross;  // along the ray
      if (t <= 0) continue;
      float s = (wx * ray[1] - wy * ray[0]) / cross;  // along the other edge
      if (std::fabs(s) <= DzEpsilon || std::fabs(s - 1) <= DzEpsilon) {
        undecided = true;
      } else if (s >= DzEpsilon && s <= 1 - DzEpsilon) {
        hits++;
      }
    }
    if (!undecided) return hits % 2 == 0 ? 1 : 2;
  }
  return 0;
}
