// A picture drawn flat on the frame buffer, element by element in file order, through the
// public 2D family (DzDot2, DzLine2, DzPolygon2), which also mirrors each primitive to the
// image renderer and the hard copy when those are on.
#include "draw2d/draw2d.h"
#include "pict/pict.h"
#include "render/render.h"

namespace {

// Picture units to pixels, truncated toward zero. One unit per pixel: (offsetX + trunc(x),
// offsetY - trunc(y)). Fitted: (offsetX + trunc((x - minX) / width * spanX), offsetY -
// trunc((y - minY) / height * spanY)), where an empty extent (width or height 0) puts
// every point on the offset instead of dividing by zero.
struct Mapping {
  bool fitted;
  int offsetX, offsetY;
  float minX, minY, width, height;
  float spanX, spanY;
};

DzPoint2 Map(const Mapping& m, const DzPictPoint& p) {
  if (!m.fitted) return DzPoint2{m.offsetX + int(p.x), m.offsetY - int(p.y)};
  const float x = m.width > 0 ? (p.x - m.minX) / m.width * m.spanX : 0;
  const float y = m.height > 0 ? (p.y - m.minY) / m.height * m.spanY : 0;
  return DzPoint2{m.offsetX + int(x), m.offsetY - int(y)};
}

void DrawElement(const DzPictElement& element, const Mapping& m) {
  const int n = element.pointCount;
  const DzPictPoint* points = element.points;
  switch (element.kind) {
    case DZ_PICT_DOTS:
      for (int i = 0; i < n; i++) DzDot2(Map(m, points[i]), element.colour);
      break;
    case DZ_PICT_POLYLINE:
      for (int i = 0; i + 1 < n; i++) DzLine2(Map(m, points[i]), Map(m, points[i + 1]), element.colour);
      break;
    case DZ_PICT_PAIRS:  // an odd last point has no partner
      for (int i = 0; i + 1 < n; i += 2) DzLine2(Map(m, points[i]), Map(m, points[i + 1]), element.colour);
      break;
    case DZ_PICT_POLYGON: {
      // The outline lives in the work area for the call; without room it is not drawn.
      DzWorkMark mark;
      DzPoint2* outline = static_cast<DzPoint2*>(DzWorkMarkAlloc(&mark, size_t(n) * sizeof(DzPoint2)));
      if (!outline) return;
      for (int i = 0; i < n; i++) outline[i] = Map(m, points[i]);
      DzPolygon2(n, outline, element.colour);
      DzWorkRelease(mark);
      break;
    }
  }
}

void DrawMapped(const DzPicture* picture, const Mapping& m) {
  for (int e = 0; e < picture->count; e++) DrawElement(picture->elements[e], m);
}

}  // namespace

void DzDrawPict2(const DzPicture* picture, DzPoint2 origin) {
  if (!picture) return;
  DrawMapped(picture, Mapping{false, origin.x, origin.y, 0, 0, 0, 0, 0, 0});
}

void DzDrawPict2Fit(const DzPicture* picture, DzPoint2 p0, DzPoint2 p1) {
  if (!picture) return;
  DrawMapped(picture, Mapping{true, p0.x, p1.y, picture->minX, picture->minY, picture->width, picture->height,
                              float(p1.x - p0.x), float(p1.y - p0.y)});
}
