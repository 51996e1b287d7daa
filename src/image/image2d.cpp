// The renderer's 2D entries, the counterparts of the public 2D family: bound-window
// pixels scaled to the image (integer division), clipped to the renderer's window, and
// written through the plain callback without depth. Text is not drawn here.
#include <cmath>
#include <cstdint>

#include "draw2d/draw2d.h"
#include "image/image_internal.h"
#include "triangulate/triangulate.h"

namespace {

// Maps a bound-window pixel to an image pixel by multiplying before dividing, in 64 bits so large
// coordinates do not overflow; for example a 640-wide screen and a 1280-wide image take x 100 to
// 200. With no usable screen size the point is returned unscaled.
DzPoint2 Scale(DzPoint2 p) {
  const ImageState& s = *ImageGetState();
  int screenWidth, screenHeight;
  DzGetScreenSize(&screenWidth, &screenHeight);
  if (screenWidth < 1 || screenHeight < 1) return p;
  return {int(int64_t(p.x) * s.buffer.width / screenWidth), int(int64_t(p.y) * s.buffer.height / screenHeight)};
}

void Put(int x, int y, DzColor color) {
  const ImageState& s = *ImageGetState();
  // Window bounds are inclusive; pixels outside them are dropped.
  if (x >= s.x0 && x <= s.x1 && y >= s.y0 && y <= s.y1) s.plain(s.context, x, y, color.red, color.green, color.blue);
}

// A horizontal run from left to right, clamped to the window.
void Run(int y, int left, int right, DzColor color) {
  const ImageState& s = *ImageGetState();
  // A run whose clamped left passes its right draws nothing.
  if (y < s.y0 || y > s.y1) return;
  if (left < s.x0) left = s.x0;
  if (right > s.x1) right = s.x1;
  for (int x = left; x <= right; ++x) s.plain(s.context, x, y, color.red, color.green, color.blue);
}

// A segment between image pixels, clipped to the window first.
void Segment(DzPoint2 a, DzPoint2 b, DzColor color) {
  const ImageState& s = *ImageGetState();
  DzPoint2 savedA, savedB, ca, cb;
  // DzClipLine2 clips against the shared clip window, so it is swapped for the renderer's window
  // and then restored, leaving the public 2D family's clip window as it was.
  DzGetClipWindow(&savedA, &savedB);
  DzSetClipWindow({s.x0, s.y0}, {s.x1, s.y1});
  const int visible = DzClipLine2(&ca, &cb, a, b);
  DzSetClipWindow(savedA, savedB);
  // A zero-length segment that the clipper rejects still puts its one pixel, which Put drops when
  // it is off the window.
  if (visible) ImageWalkLine(ca.x, ca.y, cb.x, cb.y, [&](int x, int y) { Put(x, y, color); });
  else if (a.x == b.x && a.y == b.y) Put(a.x, a.y, color);
}

void Lines(int count, const DzPoint2* vertices, bool closed, DzColor color) {
  // A single point draws nothing, since the loop needs two. The closing segment is added only for
  // three or more points, so two points are not drawn twice.
  if (!vertices || count < 1) return;
  for (int i = 0; i + 1 < count; ++i) Segment(Scale(vertices[i]), Scale(vertices[i + 1]), color);
  if (closed && count > 2) Segment(Scale(vertices[count - 1]), Scale(vertices[0]), color);
}

}  // namespace

int DzImageLine2(DzPoint2 a, DzPoint2 b, DzColor color) {
  Segment(Scale(a), Scale(b), color);
  return 1;
}

int DzImageDot2(DzPoint2 p, DzColor color) {
  const DzPoint2 q = Scale(p);
  // Offsets (0,0), (1,0), (0,1), (1,1) for k = 0..3 give a 2 x 2 block to the right of and below
  // q.
  for (int k = 0; k < 4; ++k) Put(q.x + (k & 1), q.y + (k >> 1), color);
  return 1;
}

int DzImageDisc2(DzPoint2 centre, int radiusX, int radiusY, DzColor color) {
  const DzPoint2 c = Scale(centre);
  // The radii are scaled like a point, by the width and height ratios; negative radii count as
  // their absolute value.
  const DzPoint2 r = Scale({radiusX < 0 ? -radiusX : radiusX, radiusY < 0 ? -radiusY : radiusY});
  if (r.y == 0) {
    Run(c.y, c.x - r.x, c.x + r.x, color);
    return 1;
  }
  for (int dy = -r.y; dy <= r.y; ++dy) {
    // Half-width from the ellipse equation; for r = (4, 2) and dy = 1, f = 0.75 and half = 3.
    // Clamping f at 0 guards against rounding.
    const double f = 1.0 - double(dy) * dy / (double(r.y) * r.y);
    const int half = int(r.x * std::sqrt(f > 0 ? f : 0));
    Run(c.y + dy, c.x - half, c.x + half, color);
  }
  return 1;
}

int DzImagePolygon2(int count, const DzPoint2* vertices, DzColor color) {
  // Out-of-range counts are skipped but still return 1. With poll off, the fill never asks the
  // poll callback.
  if (!vertices || count < 3 || count > DZ_SPAN_MAX_POINTS) return 1;
  DzPoint2 scaled[DZ_SPAN_MAX_POINTS];
  for (int i = 0; i < count; ++i) scaled[i] = Scale(vertices[i]);
  const ImageState& s = *ImageGetState();
  return ImageFill(count, scaled, false, [&](int x, int y) { s.plain(s.context, x, y, color.red, color.green, color.blue); });
}

int DzImageBox2(DzPoint2 a, DzPoint2 b, DzColor color) {
  const DzPoint2 p = Scale(a), q = Scale(b);
  const int left = p.x < q.x ? p.x : q.x, right = p.x < q.x ? q.x : p.x;
  const int top = p.y < q.y ? p.y : q.y, bottom = p.y < q.y ? q.y : p.y;
  const ImageState& s = *ImageGetState();
  // Rows are clamped to the window here, and Run clamps the columns.
  for (int y = top < s.y0 ? s.y0 : top; y <= (bottom > s.y1 ? s.y1 : bottom); ++y) Run(y, left, right, color);
  return 1;
}

int DzImageOutlineBox2(DzPoint2 a, DzPoint2 b, DzColor color) {
  // The corners stay in bound-window pixels, because Lines scales each one.
  const DzPoint2 corners[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
  Lines(4, corners, true, color);
  return 1;
}

int DzImagePolyline2(int count, const DzPoint2* vertices, DzColor color) {
  Lines(count, vertices, false, color);
  return 1;
}

int DzImageClosedPolyline2(int count, const DzPoint2* vertices, DzColor color) {
  Lines(count, vertices, true, color);
  return 1;
}
