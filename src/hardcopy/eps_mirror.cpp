// The hard copy's page and its 2D mirrors: opening sizes the page to the drawing area's
// aspect, and every mirrored 2D call is scaled from drawing-area pixels to page points,
// clipped to the page with draw2d's clippers and written by the EPS writer.
#include <algorithm>
#include <cstdint>

#include "hardcopy/hardcopy_internal.h"
#include "render/upcalls.h"

namespace {

// --- hard-copy state (render thread) ----------------------------------------------------------
EpsState gEps = {};

// The picture's lower-left corner on the page, in points.
constexpr float kOriginX = 50;
// Passed to DzEpsOpen with kOriginX, so the bounding box starts at (50, 215) and the picture sits
// that many points in from the page's lower-left corner.
constexpr float kOriginY = 215;

// Page points, truncated toward zero.
DzPoint2 ToPage(DzPoint2 p) { return {int(float(p.x) * gEps.pageScale), int(float(p.y) * gEps.pageScale)}; }

// The clip window of draw2d, set to the page while a mirror clips and put back after.
struct PageClip {
  // The clip window in effect when the guard was made; the destructor puts it back, so draw2d's
  // own clipping is unchanged once the mirror's scope ends.
  DzPoint2 savedA, savedB;
  PageClip() {
    DzGetClipWindow(&savedA, &savedB);
    DzSetClipWindow({0, 0}, {gEps.pageWidth - 1, gEps.pageHeight - 1});
  }
  ~PageClip() { DzSetClipWindow(savedA, savedB); }
};

// Accepts x from 0 to pageWidth - 2 and y from 0 to pageHeight - 2; on a 500-point-wide page a dot
// at x = 499 is not written.
bool OnPage(DzPoint2 p) { return p.x >= 0 && p.y >= 0 && p.x < gEps.pageWidth - 1 && p.y < gEps.pageHeight - 1; }

// The 32 corners of an ellipse, one every 2048 binary-angle units.
DzPoint2 EllipsePoint(DzPoint2 centre, int radiusX, int radiusY, int angle) {
  // Offsets are truncated toward zero after scaling the unit cosine and sine by the radii, so a
  // radius of 3 gives corners at most 3 pixels out.
  return {centre.x + int(DzCos(angle) * float(radiusX)), centre.y + int(DzSin(angle) * float(radiusY))};
}
constexpr int kEllipseSteps = 32;
constexpr int kEllipseStep = 2048;

int ClearScreen() { return DzEpsClearPage(); }
int Text(DzPoint2 p, const char* text, DzColor color) { return DzEpsText2(text, p, color); }

// The order must follow the fields of DzMirror2; ClearScreen and Text only adapt signatures, Text
// putting the text after the point as DzEpsText2 expects.
const DzMirror2 kMirror = {
    ClearScreen,      DzEpsLine2,           DzEpsDot2,      DzEpsDisc2,    DzEpsPolygon2, DzEpsBox2, DzEpsMarker2,
    Text,             DzEpsTextBlock2,      DzEpsOutlineBox2, DzEpsClosedPolyline2, DzEpsPolyline2, DzEpsEllipse2,
};

// Installed while the hard copy is open: it is the open flag.
const DzEpsHooks kHooks = {&kMirror,      DzEpsSetProjection, DzEpsLine3,   DzEpsDot3,
                           DzEpsPolygon3, DzEpsDisc3,         DzEpsMarker3, DzEpsTextBlock3};

}  // namespace

EpsState* EpsStatePtr() { return &gEps; }

int DzEpsIsOpen() { return DzEpsHooksOn() != nullptr; }

// The page keeps the drawing area's aspect, fitted to maxWidth for a wide area and to maxHeight
// for a tall one. Example: a 400x800 area with maxima 500x700 is tall, so pageHeight = 700 and
// pageWidth = 400 * 700 / 800 = 350, and pageScale is 350 / 400 = 0.875. The int64_t products keep
// height * maxWidth from overflowing.
int DzEpsBegin(const char* path, int maxWidth, int maxHeight) {
  if (DzEpsIsOpen()) return 0;
  int width, height;
  DzGetScreenSize(&width, &height);
  if (width <= 0 || height <= 0 || maxWidth <= 0 || maxHeight <= 0) return 0;
  int pageWidth, pageHeight;
  if (height <= width) {
    pageWidth = maxWidth;
    pageHeight = int(int64_t(height) * maxWidth / width);
  } else {
    pageHeight = maxHeight;
    pageWidth = int(int64_t(width) * maxHeight / height);
  }
  // Width and reference width are the same, so the writer's own scale is 1 and the page
  // coordinates given here are points.
  DzEpsFile* eps = DzEpsOpen(path, kOriginX, kOriginY, float(pageWidth), float(pageHeight), float(pageWidth),
                             float(pageHeight));
  if (!eps) return 0;
  gEps.eps = eps;
  gEps.pageScale = float(pageWidth) / float(width);
  gEps.pageWidth = pageWidth;
  gEps.pageHeight = pageHeight;
  // The projection is copied before the hooks go in, so the first 3D call already projects with
  // it.
  DzEpsSetProjection(DzGetProjection());
  // Installing the hooks is the last step: an earlier failure leaves the hard copy closed.
  DzSetEpsHooks(&kHooks);
  return 1;
}

int DzEpsEnd() {
  if (!DzEpsIsOpen()) return 0;
  // Removed before the file is closed and freed, so no mirrored call can reach the freed writer.
  DzSetEpsHooks(nullptr);
  const int written = DzEpsClose(gEps.eps) == 0;
  gEps = {};
  return written;
}

int DzEpsSetProjection(const DzProjection* projection) {
  if (projection) gEps.projection = *projection;
  return 1;
}

int DzEpsClearPage() {
  if (!DzEpsIsOpen()) return 0;
  // Colour 0, 0, 0 becomes full cyan, magenta and yellow ink, filling the whole page dark.
  DzEpsFillRect(gEps.eps, 0, 0, float(gEps.pageWidth - 1), float(gEps.pageHeight - 1), 0, 0, 0);
  return 1;
}

// A rectangle off the page is still written, its corners clamped to the page.
int DzEpsBox2(DzPoint2 a, DzPoint2 b, DzColor color) {
  if (!DzEpsIsOpen()) return 0;
  a = ToPage(a);
  b = ToPage(b);
  // Example: on a 500x375 page, scaled corners (-10, 20) and (600, 40) become x0 = 0 and x1 = 499.
  const int x0 = std::max(std::min(a.x, b.x), 0), y0 = std::max(std::min(a.y, b.y), 0);
  const int x1 = std::min(std::max(a.x, b.x), gEps.pageWidth - 1);
  const int y1 = std::min(std::max(a.y, b.y), gEps.pageHeight - 1);
  DzEpsFillRect(gEps.eps, float(x0), float(y0), float(x1), float(y1), color.red, color.green, color.blue);
  return 1;
}

// The clipper drops a segment that is a single point: a zero-length line writes nothing.
int DzEpsLine2(DzPoint2 a, DzPoint2 b, DzColor color) {
  if (!DzEpsIsOpen()) return 0;
  DzPoint2 ca, cb;
  int visible;
  {
    // The braces end the guard before writing, so the clip window is restored even though the line
    // is written after it.
    PageClip page;
    visible = DzClipLine2(&ca, &cb, ToPage(a), ToPage(b));
  }
  if (visible)
    DzEpsLine(gEps.eps, float(ca.x), float(ca.y), float(cb.x), float(cb.y), color.red, color.green, color.blue);
  return 1;
}

int DzEpsDot2(DzPoint2 p, DzColor color) {
  if (!DzEpsIsOpen()) return 0;
  p = ToPage(p);
  if (OnPage(p)) DzEpsDot(gEps.eps, float(p.x), float(p.y), color.red, color.green, color.blue);
  return 1;
}

int DzEpsText2(const char* text, DzPoint2 p, DzColor color) {
  if (!DzEpsIsOpen()) return 0;
  p = ToPage(p);
  if (OnPage(p)) DzEpsText(gEps.eps, text, float(p.x), float(p.y), color.red, color.green, color.blue);
  return 1;
}

int DzEpsPolygon2(int count, const DzPoint2* points, DzColor color) {
  if (!DzEpsIsOpen()) return 0;
  const int capacity = DzClipPolygonCapacity(count);
  if (!points || capacity == 0) return 1;
  // One mark covers both work allocations, so the single release frees scaled and clipped
  // together, including when clipped could not be had.
  DzWorkMark mark;
  DzPoint2* scaled = static_cast<DzPoint2*>(DzWorkMarkAlloc(&mark, size_t(count) * sizeof(DzPoint2)));
  if (!scaled) return 0;
  DzPoint2* clipped = static_cast<DzPoint2*>(DzWorkAlloc(size_t(capacity) * sizeof(DzPoint2)));
  if (clipped) {
    for (int i = 0; i < count; ++i) scaled[i] = ToPage(points[i]);
    int clippedCount = 0;
    int visible;
    {
      PageClip page;
      visible = DzClipPolygon2(&clippedCount, clipped, count, scaled);
    }
    if (visible) DzEpsPolygon(gEps.eps, clippedCount, clipped, color.red, color.green, color.blue);
  }
  DzWorkRelease(mark);
  return 1;
}

int DzEpsDisc2(DzPoint2 centre, int radiusX, int radiusY, DzColor color) {
  if (!DzEpsIsOpen()) return 0;
  DzWorkMark mark;
  DzPoint2* outline = static_cast<DzPoint2*>(DzWorkMarkAlloc(&mark, kEllipseSteps * sizeof(DzPoint2)));
  // The outline is in drawing-area pixels; DzEpsPolygon2 scales it to the page and clips it.
  if (!outline) return 1;
  for (int k = 0; k < kEllipseSteps; ++k) outline[k] = EllipsePoint(centre, radiusX, radiusY, k * kEllipseStep);
  DzEpsPolygon2(kEllipseSteps, outline, color);
  DzWorkRelease(mark);
  return 1;
}

int DzEpsMarker2(DzPoint2 p, int kind, DzColor color) {
  if (!DzEpsIsOpen()) return 0;
  switch (kind) {
    case DZ_MARKER_BOX:
      // Marker sizes are in drawing-area pixels before scaling: a box of ±2, a disc of radius 3, a
      // cross of ±4. An unknown kind draws nothing.
      DzEpsBox2({p.x - 2, p.y - 2}, {p.x + 2, p.y + 2}, color);
      break;
    case DZ_MARKER_DISC:
      DzEpsDisc2(p, 3, 3, color);
      break;
    case DZ_MARKER_CROSS:
      DzEpsLine2({p.x - 4, p.y - 4}, {p.x + 4, p.y + 4}, color);
      DzEpsLine2({p.x + 4, p.y - 4}, {p.x - 4, p.y + 4}, color);
      break;
  }
  return 1;
}

int DzEpsTextBlock2(DzPoint2 p, const char* const* lines, int alignH, int alignV, DzColor color) {
  if (!DzEpsIsOpen()) return 0;
  DzPoint2 at;
  const int count = DzLayoutTextBlock2(p, lines, alignH, alignV, &at);
  // Lines step down 16 drawing-area pixels from the place the layout returns, and only the count
  // it reports is drawn.
  for (int k = 0; k < count; ++k, at.y += 16) DzEpsText2(lines[k], at, color);
  return 1;
}

int DzEpsOutlineBox2(DzPoint2 a, DzPoint2 b, DzColor color) {
  if (!DzEpsIsOpen()) return 0;
  // Each edge is clipped on its own, so the part of an outline box on the page is still drawn.
  DzEpsLine2(a, {a.x, b.y}, color);
  DzEpsLine2(a, {b.x, a.y}, color);
  DzEpsLine2(b, {a.x, b.y}, color);
  DzEpsLine2(b, {b.x, a.y}, color);
  return 1;
}

int DzEpsPolyline2(int count, const DzPoint2* points, DzColor color) {
  if (!DzEpsIsOpen()) return 0;
  // Fewer than two points, or none at all, draw nothing.
  for (int k = 0; points && k + 1 < count; ++k) DzEpsLine2(points[k], points[k + 1], color);
  return 1;
}

int DzEpsClosedPolyline2(int count, const DzPoint2* points, DzColor color) {
  if (!DzEpsIsOpen()) return 0;
  DzEpsPolyline2(count, points, color);
  // The closing segment joins the last point back to the first.
  if (points && count > 0) DzEpsLine2(points[0], points[count - 1], color);
  return 1;
}

int DzEpsEllipse2(DzPoint2 centre, int radiusX, int radiusY, DzColor color) {
  if (!DzEpsIsOpen()) return 0;
  // Each of the 32 chords joins corners k and k + 1, so the last ends at angle 32 × 2048.
  for (int k = 0; k < kEllipseSteps; ++k)
    DzEpsLine2(EllipsePoint(centre, radiusX, radiusY, k * kEllipseStep),
               EllipsePoint(centre, radiusX, radiusY, (k + 1) * kEllipseStep), color);
  return 1;
}
