// The scanline span test: which integer points a polygon covers, row by row, from the
// sorted x crossings of its edges with the row. The image renderer asks it per pixel, so
// the crossings of the last row asked are kept.
#include "triangulate/triangulate.h"

namespace {

// --- the loaded polygon (render thread) ----------------------------------------------------------
// Valid from DzSpanSetup to DzSpanClear; count 0 means nothing is loaded.
struct SpanState {
  int count;
  DzPoint2 points[DZ_SPAN_MAX_POINTS];
  int minX, minY, maxX, maxY;
  int lastDy;      // y difference of the last non-horizontal edge, closing edge included
  int cachedRow;   // the row whose crossings are held; valid when cacheValid
  int cacheValid;
  int crossingCount;
  int crossings[DZ_SPAN_MAX_POINTS];
};
SpanState gSpan;

// Crossings of row y. A vertex where the outline keeps going up (or down) is counted
// once, with the edge that ends there; a peak or valley is counted twice.
void ComputeRow(int y) {
  gSpan.crossingCount = 0;
  gSpan.cachedRow = y;
  gSpan.cacheValid = 1;
  int previousDy = gSpan.lastDy;
  const int n = gSpan.count;
  for (int k = 0; k < n; ++k) {
    const DzPoint2 a = gSpan.points[k], b = gSpan.points[(k + 1) % n];
    const int dy = b.y - a.y;
    if (dy == 0) continue;
    const DzPoint2 lower = dy > 0 ? a : b, upper = dy > 0 ? b : a;
    if (y < lower.y || y > upper.y) continue;
    if (y == a.y && previousDy * dy >= 0) continue;
    // Widened to double: the product of two int differences may exceed float precision.
    const int x = int(lower.x + double(y - lower.y) / double(upper.y - lower.y) * double(upper.x - lower.x));
    int at = gSpan.crossingCount;
    while (at > 0 && gSpan.crossings[at - 1] > x) {
      gSpan.crossings[at] = gSpan.crossings[at - 1];
      --at;
    }
    gSpan.crossings[at] = x;
    ++gSpan.crossingCount;
    previousDy = dy;
  }
}

}  // namespace

int DzSpanSetup(int count, const DzPoint2* points) {
  DzSpanClear();
  if (count < 3 || count > DZ_SPAN_MAX_POINTS) return 0;
  gSpan.count = count;
  gSpan.minX = gSpan.maxX = points[0].x;
  gSpan.minY = gSpan.maxY = points[0].y;
  for (int i = 0; i < count; ++i) {
    const DzPoint2 p = points[i];
    gSpan.points[i] = p;
    if (p.x < gSpan.minX) gSpan.minX = p.x;
    if (p.x > gSpan.maxX) gSpan.maxX = p.x;
    if (p.y < gSpan.minY) gSpan.minY = p.y;
    if (p.y > gSpan.maxY) gSpan.maxY = p.y;
    const int dy = points[(i + 1) % count].y - p.y;
    if (dy != 0) gSpan.lastDy = dy;
  }
  return 1;
}

int DzSpanRow(int* count, int* xs, int y) {
  *count = 0;
  if (gSpan.count == 0 || y < gSpan.minY || y > gSpan.maxY) return 1;
  if (!gSpan.cacheValid || gSpan.cachedRow != y) ComputeRow(y);
  for (int i = 0; i < gSpan.crossingCount; ++i) xs[i] = gSpan.crossings[i];
  *count = gSpan.crossingCount;
  return 1;
}

// Crossings pair up left to right; a last crossing without a partner (a self-touching
// outline) opens no span.
int DzSpanInside(int x, int y) {
  if (gSpan.count == 0 || x < gSpan.minX || x > gSpan.maxX || y < gSpan.minY || y > gSpan.maxY) return 0;
  if (gSpan.lastDy == 0) return y == gSpan.minY ? 1 : 0;
  if (!gSpan.cacheValid || gSpan.cachedRow != y) ComputeRow(y);
  for (int i = 0; i + 1 < gSpan.crossingCount; i += 2) {
    const int c0 = gSpan.crossings[i], c1 = gSpan.crossings[i + 1];
    if (x == c0 || (c0 < x && x < c1)) return 1;
  }
  return 0;
}

void DzSpanClear() {
  gSpan.count = 0;
  gSpan.lastDy = 0;
  gSpan.cacheValid = 0;
  gSpan.crossingCount = 0;
}
