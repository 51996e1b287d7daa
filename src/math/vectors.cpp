// Vector helpers on DzVector and 2D float pairs: normalising through DzHypot, cross and
// dot products, a perpendicular, the polygon normal, linear and spherical interpolation,
// and the 2D rotation. Every output may be the same object as an input.
#include <cmath>

#include "math/math.h"

static DzVector Subtract(const DzVector& a, const DzVector& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

void DzNormalize(DzVector* out, const DzVector* in) {
  float length = DzHypot(in->x, DzHypot(in->y, in->z));
  if (!(length >= DzEpsilon)) return;
  *out = {in->x / length, in->y / length, in->z / length};
}

void DzNormalize2(float out[2], const float in[2]) {
  float length = DzHypot(in[0], in[1]);
  if (!(length >= DzEpsilon)) return;
  float x = in[0] / length, y = in[1] / length;
  out[0] = x;
  out[1] = y;
}

float DzDot(const DzVector* a, const DzVector* b) {
  return a->x * b->x + a->y * b->y + a->z * b->z;
}

void DzCross(DzVector* out, const DzVector* a, const DzVector* b) {
  DzVector c = {a->y * b->z - b->y * a->z, a->z * b->x - b->z * a->x,
                a->x * b->y - a->y * b->x};
  *out = c;
}

// A vector in a coordinate plane has that plane's axis as a perpendicular; otherwise
// (2yz, -xz, -xy), whose dot product with (x, y, z) is zero.
void DzPerpendicular(DzVector* out, const DzVector* in) {
  float x = in->x, y = in->y, z = in->z;
  if (std::fabs(x) <= DzEpsilon) {
    *out = {1.0f, 0.0f, 0.0f};
  } else if (std::fabs(y) <= DzEpsilon) {
    *out = {0.0f, 1.0f, 0.0f};
  } else if (std::fabs(z) <= DzEpsilon) {
    *out = {0.0f, 0.0f, 1.0f};
  } else {
    *out = {2.0f * y * z, -x * z, -x * y};
    DzNormalize(out, out);
  }
}

// Chooses the corner whose two edges (normalised) have the smallest |e1 . e2|, the first
// of equals, and copies its three points. Returns 0 when no corner beats 1.0: fewer than
// three points, or every corner straight. An edge too short to normalise keeps its raw
// length, so a zero-length edge makes a corner with d = 0.
static int PickCorner(int count, const DzVector* points, DzVector corner[3]) {
  float best = 1.0f;
  int found = 0;
  for (int i = 0; i + 2 < count; i++) {
    DzVector e1 = Subtract(points[i + 1], points[i]);
    DzVector e2 = Subtract(points[i + 2], points[i + 1]);
    DzNormalize(&e1, &e1);
    DzNormalize(&e2, &e2);
    float d = std::fabs(DzDot(&e1, &e2));
    if (d < best) {
      best = d;
      corner[0] = points[i];
      corner[1] = points[i + 1];
      corner[2] = points[i + 2];
      found = 1;
    }
  }
  return found;
}

int DzPolygonNormal(DzVector* out, int count, const DzVector* points) {
  DzVector corner[3] = {};
  if (!PickCorner(count, points, corner)) {
    *out = {0.0f, 0.0f, 0.0f};
    return 0;
  }
  DzVector e1 = Subtract(corner[1], corner[0]);
  DzVector e2 = Subtract(corner[2], corner[1]);
  DzCross(out, &e1, &e2);
  return 1;
}

void DzAveragePoints(DzVector* out, int count, const DzVector* points) {
  DzVector sum = {0, 0, 0};
  for (int i = 0; i < count; ++i) {
    sum.x += points[i].x;
    sum.y += points[i].y;
    sum.z += points[i].z;
  }
  *out = {sum.x / count, sum.y / count, sum.z / count};
}

void DzLerp(DzVector* out, const DzVector* a, const DzVector* b, float t) {
  DzVector r = {a->x + (b->x - a->x) * t, a->y + (b->y - a->y) * t, a->z + (b->z - a->z) * t};
  *out = r;
}

// Nearly opposite vectors split the path at the perpendicular of a; the halves are then a
// right angle apart. `split` marks such a half: only inputs that are not unit vectors could
// ask to split again, and they fall back to the linear weight instead of recursing.
static void SlerpUnit(DzVector* out, const DzVector* a, const DzVector* b, float t, bool split) {
  int theta = DzAcos(DzDot(a, b));
  float w;
  if (theta < 1024) {
    w = t;
  } else if (theta > 0x7E00 && !split) {
    DzVector m;
    DzPerpendicular(&m, a);
    if (t < 0.5f) {
      SlerpUnit(out, a, &m, 2.0f * t, true);
    } else {
      SlerpUnit(out, &m, b, 2.0f * (t - 0.5f), true);
    }
    return;
  } else if (theta > 0x7E00) {
    w = t;
  } else {
    int k = DzTruncInt((double)theta * t);
    float sinK = DzSin(k);
    w = sinK / (DzSin(theta - k) + sinK);
  }
  DzLerp(out, a, b, w);
  DzNormalize(out, out);
}

void DzSlerpUnit(DzVector* out, const DzVector* a, const DzVector* b, float t) {
  SlerpUnit(out, a, b, t, false);
}

void DzRotate2(float out[2], const float in[2], int angle) {
  float c = DzCos(angle), s = DzSin(angle);
  float x = in[0], y = in[1];
  out[0] = x * c - y * s;
  out[1] = y * c + x * s;
}
