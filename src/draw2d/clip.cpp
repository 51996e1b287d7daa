// The library-wide 2D clip window with its one saved copy, and the clippers that use
// it: segments (end points moved onto the window) and polygons (Sutherland-Hodgman,
// one stage per window edge, intermediate lists in the work areas).
// 2D and 3D drawing share this one window.
#include <cmath>

#include "draw2d/draw2d.h"
#include "math/math.h"
#include "memory/memory.h"

namespace {

struct ClipWindow {
  int xMin, yMin, xMax, yMax;  // all inclusive
};

// --- clip window ----------------------------------------------------------------------------------
// One window for the library and one saved copy (no stack): DzPushScreenClip and
// DzPopClip pair up inside a single drawing operation. Render thread only.
ClipWindow gClip = {0, 0, 32767, 32767};
ClipWindow gSaved = {0, 0, 32767, 32767};

// Differences not above this in magnitude are taken as zero (no intersection step).
constexpr double kTiny = 0.0001;

// The point on the line p-q at x = bound: quotient first, then the product, then the
// sum, in double precision, as every clipper here rounds.
DzPoint2 AtX(DzPoint2 p, DzPoint2 q, int bound) {
  double t = (double(bound) - p.x) / (double(q.x) - p.x);
  return {bound, DzTruncInt(t * (double(q.y) - p.y) + p.y)};
}

DzPoint2 AtY(DzPoint2 p, DzPoint2 q, int bound) {
  double t = (double(bound) - p.y) / (double(q.y) - p.y);
  return {DzTruncInt(t * (double(q.x) - p.x) + p.x), bound};
}

bool InsideWindow(DzPoint2 p) {
  return p.x >= gClip.xMin && p.x <= gClip.xMax && p.y >= gClip.yMin && p.y <= gClip.yMax;
}

// Both points beyond the same window edge.
bool BothBeyondOneEdge(DzPoint2 a, DzPoint2 b) {
  return (a.y < gClip.yMin && b.y < gClip.yMin) || (a.y > gClip.yMax && b.y > gClip.yMax) ||
         (a.x < gClip.xMin && b.x < gClip.xMin) || (a.x > gClip.xMax && b.x > gClip.xMax);
}

// The four polygon stages, in the order they run.
enum Edge { Y_MIN, Y_MAX, X_MIN, X_MAX };

bool InsideEdge(Edge edge, DzPoint2 p) {
  switch (edge) {
    case Y_MIN: return p.y >= gClip.yMin;
    case Y_MAX: return p.y <= gClip.yMax;
    case X_MIN: return p.x >= gClip.xMin;
    case X_MAX: return p.x <= gClip.xMax;
  }
  return false;
}

// From p toward q, so that p's side decides the rounding.
DzPoint2 CrossEdge(Edge edge, DzPoint2 p, DzPoint2 q) {
  switch (edge) {
    case Y_MIN: return AtY(p, q, gClip.yMin);
    case Y_MAX: return AtY(p, q, gClip.yMax);
    case X_MIN: return AtX(p, q, gClip.xMin);
    case X_MAX: return AtX(p, q, gClip.xMax);
  }
  return p;
}

// One Sutherland-Hodgman stage; writes at most 2 x count points (at most one inside
// vertex and one intersection per input vertex) and returns how many.
int ClipStage(Edge edge, int count, const DzPoint2* in, DzPoint2* out) {
  int n = 0;
  for (int k = 0; k < count; ++k) {
    DzPoint2 p = in[k];
    DzPoint2 q = in[k + 1 < count ? k + 1 : 0];
    bool pIn = InsideEdge(edge, p);
    bool qIn = InsideEdge(edge, q);
    if (pIn) out[n++] = p;
    if (pIn != qIn) out[n++] = CrossEdge(edge, p, q);
  }
  return n;
}

// Largest count whose worst-case clipped size still fits an int.
constexpr int kMaxClipCount = 400000000;

}  // namespace

void DzSetClipWindow(DzPoint2 a, DzPoint2 b) {
  gClip.xMin = a.x < b.x ? a.x : b.x;
  gClip.yMin = a.y < b.y ? a.y : b.y;
  gClip.xMax = a.x > b.x ? a.x : b.x;
  gClip.yMax = a.y > b.y ? a.y : b.y;
}

void DzGetClipWindow(DzPoint2* a, DzPoint2* b) {
  *a = {gClip.xMin, gClip.yMin};
  *b = {gClip.xMax, gClip.yMax};
}

void DzPushScreenClip() {
  gSaved = gClip;
  int width, height;
  DzGetScreenSize(&width, &height);
  gClip = {0, 0, width - 1, height - 1};
}

void DzPopClip() { gClip = gSaved; }

// x bounds first, then the y bounds with the q that the x step left.
void DzClipPointToWindow(DzPoint2 p, DzPoint2* q) {
  if (q->x < gClip.xMin || q->x > gClip.xMax) {
    int bound = q->x < gClip.xMin ? gClip.xMin : gClip.xMax;
    if (std::fabs(double(q->x) - p.x) > kTiny) *q = AtX(p, *q, bound);
  }
  if (q->y < gClip.yMin || q->y > gClip.yMax) {
    int bound = q->y < gClip.yMin ? gClip.yMin : gClip.yMax;
    if (std::fabs(double(q->y) - p.y) > kTiny) *q = AtY(p, *q, bound);
  }
}

// A segment clipped down to a single point counts as nothing left.
int DzClipLine2(DzPoint2* outA, DzPoint2* outB, DzPoint2 a, DzPoint2 b) {
  if (BothBeyondOneEdge(a, b)) return 0;
  DzPoint2 a2 = a, b2 = b;
  DzClipPointToWindow(a2, &b2);
  if (BothBeyondOneEdge(a2, b2) || (a2.x == b2.x && a2.y == b2.y)) return 0;
  DzClipPointToWindow(b2, &a2);
  if (!InsideWindow(a2) || !InsideWindow(b2) || (a2.x == b2.x && a2.y == b2.y)) return 0;
  *outA = a2;
  *outB = b2;
  return 1;
}

// Each stage can at most add half its input: every added point is an intersection on
// an edge that joins an inside and an outside vertex, and there are at most
// min(2 x inside, 2 x outside) such edges, so a stage of n vertices gives at most
// floor(3n / 2). This holds for concave and self-crossing outlines too.
int DzClipPolygonCapacity(int count) {
  if (count < 1 || count > kMaxClipCount) return 0;
  long long n = count;
  for (int stage = 0; stage < 4; ++stage) n += n / 2;
  return int(n);
}

// The scratch lists are sized twice their input, which every stage respects; only the
// last stage writes into the caller's list.
int DzClipPolygon2(int* outCount, DzPoint2* out, int count, const DzPoint2* vertices) {
  *outCount = 0;
  if (DzClipPolygonCapacity(count) == 0) return 0;
  DzWorkMark mark;
  DzPoint2* list = static_cast<DzPoint2*>(DzWorkMarkAlloc(&mark, size_t(count) * 2 * sizeof(DzPoint2)));
  int n = list ? ClipStage(Y_MIN, count, vertices, list) : 0;
  const Edge middle[2] = {Y_MAX, X_MIN};
  for (Edge edge : middle) {
    if (n == 0) break;
    DzPoint2* next = static_cast<DzPoint2*>(DzWorkAlloc(size_t(n) * 2 * sizeof(DzPoint2)));
    if (!next) {
      n = 0;
      break;
    }
    n = ClipStage(edge, n, list, next);
    list = next;
  }
  if (n > 0) n = ClipStage(X_MAX, n, list, out);
  DzWorkRelease(mark);
  *outCount = n;
  return n > 0 ? 1 : 0;
}
