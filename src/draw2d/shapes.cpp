// The clipped 2D drawing operations on the frame buffer: clear, lines, dots, discs,
// polygons, boxes, markers, outlines, polylines and ellipse outlines. Each clips to
// the drawing area (columns 0 to width - 1, rows 0 to height - 1) and hands only
// in-range coordinates to raster/.
#include <algorithm>

#include "draw2d/draw2d.h"
#include "math/math.h"
#include "raster/raster.h"
#include "memory/memory.h"

namespace {

struct Area {
  int width, height;
};

Area DrawingArea() {
  Area area;
  DzGetScreenSize(&area.width, &area.height);
  return area;
}

bool Inside(const Area& area, DzPoint2 p) {
  // A negative coordinate becomes too large unsigned, so one comparison per axis.
  return unsigned(p.x) < unsigned(std::max(area.width, 0)) && unsigned(p.y) < unsigned(std::max(area.height, 0));
}

int Min(int a, int b) { return a < b ? a : b; }
int Max(int a, int b) { return a > b ? a : b; }

}  // namespace

void DzClearFrame() {
  Area area = DrawingArea();
  DzRasterRect(DzFrameBufferPtr(), 0, 0, area.width - 1, area.height - 1, DzColor{0, 0, 0});
}

// Lines wholly inside skip the clipper.
void DzDrawLine2(DzPoint2 a, DzPoint2 b, DzColor color) {
  Area area = DrawingArea();
  DzPushScreenClip();
  if (Inside(area, a) && Inside(area, b)) {
    DzRasterLine(DzFrameBufferPtr(), a.x, a.y, b.x, b.y, color);
  } else {
    DzPoint2 ca, cb;
    if (DzClipLine2(&ca, &cb, a, b)) DzRasterLine(DzFrameBufferPtr(), ca.x, ca.y, cb.x, cb.y, color);
  }
  DzPopClip();
}

// A 2 x 2 dot is drawn whole or not at all.
void DzDrawDot2(DzPoint2 p, DzColor color) {
  Area area = DrawingArea();
  if (!Inside(area, p) || !Inside(area, DzPoint2{p.x + 1, p.y + 1})) return;
  DzFrameBuffer* fb = DzFrameBufferPtr();
  DzRasterPixel(fb, p.x, p.y, color);
  DzRasterPixel(fb, p.x + 1, p.y, color);
  DzRasterPixel(fb, p.x, p.y + 1, color);
  DzRasterPixel(fb, p.x + 1, p.y + 1, color);
}

// Only the centre is tested; the raster layer cuts the spans at the frame buffer's
// edges, which lie at or beyond the drawing area's.
void DzDrawDisc2(DzPoint2 centre, int radiusX, int radiusY, DzColor color) {
  if (!Inside(DrawingArea(), centre)) return;
  DzFrameBuffer* fb = DzFrameBufferPtr();
  if (radiusX == radiusY)
    DzRasterCircle(fb, centre, radiusX);
  else
    DzRasterEllipse(fb, centre, radiusX, radiusY);
  DzRasterFillSpans(fb, color);
}

// The outline, or its clipped copy, goes to trace(fb, count, vertices), which leaves its
// crossings in the span table (and may paint them); false when there is nothing to
// trace (the table is then empty).
//
// An outline with a vertex outside the drawing area: the clipped outline goes into a list
// sized by DzClipPolygonCapacity, the proven worst case, so that no concave or
// self-crossing outline can overrun it. With two vertices, one of them outside, clipping
// makes three or more and a thin sliver is filled. Kept out of line, so that the common
// case below does not pay for this one's registers.
template <typename Trace>
__attribute__((noinline)) static bool ClipThenTrace(DzFrameBuffer* fb, int count, const DzPoint2* vertices,
                                                    Trace trace) {
  int capacity = DzClipPolygonCapacity(count);
  DzWorkMark mark;
  DzPoint2* clipped =
      capacity > 0 ? static_cast<DzPoint2*>(DzWorkMarkAlloc(&mark, size_t(capacity) * sizeof(DzPoint2))) : nullptr;
  if (!clipped) {
    if (capacity > 0) DzWorkRelease(mark);
    DzRasterResetSpans(fb);
    return false;
  }
  DzPushScreenClip();
  int clippedCount;
  const bool traced = DzClipPolygon2(&clippedCount, clipped, count, vertices);
  if (traced)
    trace(fb, clippedCount, clipped);
  else
    DzRasterResetSpans(fb);
  DzPopClip();
  DzWorkRelease(mark);
  return traced;
}

template <typename Trace>
static bool ClipAndTrace(int count, const DzPoint2* vertices, Trace trace) {
  Area area = DrawingArea();
  DzFrameBuffer* fb = DzFrameBufferPtr();
  bool allInside = true;
  for (int k = 0; k < count && allInside; ++k) allInside = Inside(area, vertices[k]);
  if (allInside) {
    trace(fb, count, vertices);
    return true;
  }
  return ClipThenTrace(fb, count, vertices, trace);
}

static bool TracePolygon(int count, const DzPoint2* vertices) { return ClipAndTrace(count, vertices, DzRasterPolygon); }

void DzDrawPolygon2(int count, const DzPoint2* vertices, DzColor color) {
  ClipAndTrace(count, vertices, [color](DzFrameBuffer* fb, int n, const DzPoint2* points) {
    DzRasterFillPolygon(fb, n, points, color);
  });
}

// The first polygon's crossings are kept aside while the second is traced; rows that the
// two fills paint whole need no clear, since the fills overwrite every pixel of them.
// Without room for the copy, the plain clear and fills.
void DzClearFrameUnder(int countA, const DzPoint2* a, DzColor colorA, int countB, const DzPoint2* b,
                       DzColor colorB) {
  const Area area = DrawingArea();
  DzFrameBuffer* fb = DzFrameBufferPtr();
  if (!fb || fb->valid != 1) return;
  DzWorkMark mark;
  DzSpanCopy first = {static_cast<int*>(DzWorkMarkAlloc(&mark, size_t(fb->height) * DZ_SPAN_INTS * sizeof(int))),
                      0, -1};
  if (!first.rows) {
    DzWorkRelease(mark);
    DzClearFrame();
    DzDrawPolygon2(countA, a, colorA);
    DzDrawPolygon2(countB, b, colorB);
    return;
  }
  if (TracePolygon(countA, a)) DzRasterCopySpans(fb, &first);
  const bool second = TracePolygon(countB, b);
  DzRasterFillUncoveredRows(fb, &first, area.width, area.height, DzColor{0, 0, 0});
  DzRasterFillCopy(fb, &first, colorA);
  if (second) DzRasterFillSpans(fb, colorB);
  DzWorkRelease(mark);
}

// With both corners inside the corners go to the raster layer as given (a second
// corner above the first fills nothing); otherwise the rectangle is normalised and cut
// to the drawing area.
void DzDrawBox2(DzPoint2 a, DzPoint2 b, DzColor color) {
  Area area = DrawingArea();
  DzFrameBuffer* fb = DzFrameBufferPtr();
  if (Inside(area, a) && Inside(area, b)) {
    DzRasterRect(fb, a.x, a.y, b.x, b.y, color);
    return;
  }
  int xl = Min(a.x, b.x), xh = Max(a.x, b.x);
  int yl = Min(a.y, b.y), yh = Max(a.y, b.y);
  if (xl < area.width && yl < area.height && xh >= 0 && yh >= 0)
    DzRasterRect(fb, Max(xl, 0), Max(yl, 0), Min(xh, area.width - 1), Min(yh, area.height - 1), color);
}

void DzDrawMarker2(DzPoint2 p, int kind, DzColor color) {
  switch (kind) {
    case DZ_MARKER_BOX:
      DzDrawBox2({p.x - 2, p.y - 2}, {p.x + 2, p.y + 2}, color);
      break;
    case DZ_MARKER_DISC:
      DzDrawDisc2(p, 3, 3, color);
      break;
    case DZ_MARKER_CROSS:
      DzDrawLine2({p.x - 4, p.y - 4}, {p.x + 4, p.y + 4}, color);
      DzDrawLine2({p.x + 4, p.y - 4}, {p.x - 4, p.y + 4}, color);
      break;
    default:
      break;
  }
}

void DzDrawOutlineBox2(DzPoint2 a, DzPoint2 b, DzColor color) {
  DzDrawLine2({a.x, a.y}, {b.x, a.y}, color);
  DzDrawLine2({b.x, a.y}, {b.x, b.y}, color);
  DzDrawLine2({b.x, b.y}, {a.x, b.y}, color);
  DzDrawLine2({a.x, b.y}, {a.x, a.y}, color);
}

void DzDrawPolyline2(int count, const DzPoint2* vertices, DzColor color) {
  for (int k = 0; k + 1 < count; ++k) DzDrawLine2(vertices[k], vertices[k + 1], color);
}

// The closing segment runs from the first vertex to the last; a single vertex draws
// that one point.
void DzDrawClosedPolyline2(int count, const DzPoint2* vertices, DzColor color) {
  if (count < 1) return;
  DzDrawPolyline2(count, vertices, color);
  DzDrawLine2(vertices[0], vertices[count - 1], color);
}

// 32 segments: one quarter in 11.25-degree steps (2048 binary angles), mirrored into
// the other three quarters.
void DzDrawEllipse2(DzPoint2 centre, int radiusX, int radiusY, DzColor color) {
  int cx = centre.x, cy = centre.y;
  int px = radiusX, py = 0;
  for (int angle = 2048; angle <= 16384; angle += 2048) {
    int dx = int(DzCos(angle) * float(radiusX));
    int dy = int(DzSin(angle) * float(radiusY));
    DzDrawLine2({cx + px, cy + py}, {cx + dx, cy + dy}, color);
    DzDrawLine2({cx - px, cy + py}, {cx - dx, cy + dy}, color);
    DzDrawLine2({cx + px, cy - py}, {cx + dx, cy - dy}, color);
    DzDrawLine2({cx - px, cy - py}, {cx - dx, cy - dy}, color);
    px = dx;
    py = dy;
  }
}
