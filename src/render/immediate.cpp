// The immediate 3D primitives, drawn into the frame buffer at once without sorting (the
// ground grid, shadows, overlays), and the shadows: the vertical projection of a shape
// onto the ground plane of the shadow frame, drawn with the immediate calls.
#include "draw2d/draw2d.h"
#include "render/upcalls.h"

namespace {

// Eye space with the orthographic depth applied: an immediate primitive is tested and
// projected with every depth at the ortho distance.
DzVector ToEyeImmediate(const DzVector& p) {
  DzVector eye = DzEyePoint(&p);
  if (DzGetProjectionMode() == DZ_PROJ_ORTHO) eye.z = DzGetOrthoDist();
  return eye;
}

// The scene capture records where a shape is, not where it is drawn: it takes the true eye
// space, before the orthographic depth flattens it.
void CaptureLine(const DzVector* p0, const DzVector* p1, DzColor color) {
  const DzCaptureHooks* capture = DzCaptureHooksOn();
  if (!capture) return;
  const DzVector a = DzEyePoint(p0), b = DzEyePoint(p1);
  capture->line(&a, &b, color);
}

}  // namespace

void DzPoint3Now(const DzVector* point, DzColor color) {
  const DzVector p = ToEyeImmediate(*point);
  int crossesNear;
  if (!DzTestVisible(&crossesNear, 1, &p)) return;
  DzPoint2 pixel;
  DzProjectPoint(&pixel, &p);
  DzDrawDot2(pixel, color);
  if (const DzImageHooks* image = DzImageHooksOn()) image->dot(DZ_DEPTH_TEST_OFF, &p, color);
  if (const DzEpsHooks* eps = DzEpsHooksOn()) eps->dot(&p, color);
}

void DzLine3Now(const DzVector* p0, const DzVector* p1, DzColor color) {
  CaptureLine(p0, p1, color);
  DzVector points[2] = {ToEyeImmediate(*p0), ToEyeImmediate(*p1)};
  if (const DzImageHooks* image = DzImageHooksOn()) image->line(DZ_DEPTH_TEST_OFF, &points[0], &points[1], color);
  if (const DzEpsHooks* eps = DzEpsHooksOn()) eps->line(&points[0], &points[1], color);
  int crossesNear;
  if (!DzTestVisible(&crossesNear, 2, points)) return;
  if (crossesNear) {
    const DzVector unclipped[2] = {points[0], points[1]};
    DzClipSegmentNear(points, unclipped, DzGetProjection()->nearZ);
  }
  DzPoint2 a, b;
  DzProjectPoint(&a, &points[0]);
  DzProjectPoint(&b, &points[1]);
  DzDrawLine2(a, b, color);
}

// One block from the main area holds the eye points (count), their near-clipped copy
// (2 x count) and the pixels (2 x count); it is all given back at the end.
void DzPolygon3Now(int count, const DzVector* points, DzColor color) {
  if (count <= 0) return;
  const size_t n = size_t(count);
  DzWorkMark mark;
  void* block = DzWorkMarkAlloc(&mark, 3 * n * sizeof(DzVector) + 2 * n * sizeof(DzPoint2));
  if (!block) return;
  DzVector* eye = static_cast<DzVector*>(block);
  DzVector* clipped = eye + n;
  DzPoint2* pixels = reinterpret_cast<DzPoint2*>(clipped + 2 * n);
  for (size_t i = 0; i < n; ++i) eye[i] = DzEyePoint(&points[i]);
  if (const DzCaptureHooks* capture = DzCaptureHooksOn()) capture->polygon(count, eye, color);
  if (DzGetProjectionMode() == DZ_PROJ_ORTHO)
    for (size_t i = 0; i < n; ++i) eye[i].z = DzGetOrthoDist();
  int crossesNear;
  if (DzTestVisible(&crossesNear, count, eye)) {
    if (const DzImageHooks* image = DzImageHooksOn()) image->polygon(DZ_DEPTH_TEST_OFF, count, eye, color);
    if (const DzEpsHooks* eps = DzEpsHooksOn()) eps->polygon(count, eye, color);
    const DzVector* drawn = eye;
    int drawnCount = count;
    if (crossesNear && DzGetProjectionMode() == DZ_PROJ_PERSPECTIVE) {
      DzClipPolygonNear(&drawnCount, clipped, count, eye, DzGetProjection()->nearZ);
      drawn = clipped;
    }
    for (int i = 0; i < drawnCount; ++i) DzProjectPoint(&pixels[i], &drawn[i]);
    DzDrawPolygon2(drawnCount, pixels, color);
  }
  DzWorkRelease(mark);
}

void DzMarker3Now(const DzVector* point, DzColor color, int marker) {
  const DzVector p = ToEyeImmediate(*point);
  int crossesNear;
  if (!DzTestVisible(&crossesNear, 1, &p)) return;
  DzPoint2 pixel;
  DzProjectPoint(&pixel, &p);
  DzDrawMarker2(pixel, marker, color);
  if (const DzEpsHooks* eps = DzEpsHooksOn()) eps->marker(&p, marker, color);
}

void DzText3Now(const DzVector* point, const char* const* lines, DzColor color, int alignH, int alignV) {
  const DzVector p = ToEyeImmediate(*point);
  int crossesNear;
  if (!DzTestVisible(&crossesNear, 1, &p) || !lines) return;
  DzPoint2 pixel;
  DzProjectPoint(&pixel, &p);
  DzDrawTextBlock2(pixel, lines, alignH, alignV, color);
  if (const DzEpsHooks* eps = DzEpsHooksOn()) eps->textBlock(&p, lines, alignH, alignV, color);
}

void DzText3Now(const DzVector* point, const char* text, DzColor color, int alignH, int alignV) {
  const char* lines[2] = {text, nullptr};
  DzText3Now(point, lines, color, alignH, alignV);
}

// --- shadows ----------------------------------------------------------------------------------------
namespace {

// The point straight below (or above) p on the shadow frame's y = 0 plane, in model
// coordinates: seen from the shadow frame, the model point lies at R.position + w, so
// w.y = -R.position.y puts it on the plane.
DzVector OntoShadowPlane(const DzFrame& relative, const DzVector& p) {
  DzVector w;
  DzBodyToWorld(&w, &relative, &p);
  w.y = -relative.position.y;
  DzVector q;
  DzWorldToBody(&q, &relative, &w);
  return q;
}

}  // namespace

// Always 1: the result carries no information for this call.
int DzShadowLine3(const DzVector* p0, const DzVector* p1, DzColor color) {
  DzFrame relative;
  DzFrameRelative(&relative, DzGetModelFrame(), DzGetShadowFrame());
  const DzVector a = OntoShadowPlane(relative, *p0);
  const DzVector b = OntoShadowPlane(relative, *p1);
  DzLine3Now(&a, &b, color);
  return 1;
}

int DzShadowPolygon3(int count, const DzVector* points, DzColor color) {
  if (count <= 0) return 0;
  DzWorkMark mark;
  DzVector* shadow = static_cast<DzVector*>(DzWorkMarkAlloc(&mark, size_t(count) * sizeof(DzVector)));
  if (!shadow) return 1;
  DzFrame relative;
  DzFrameRelative(&relative, DzGetModelFrame(), DzGetShadowFrame());
  for (int i = 0; i < count; ++i) shadow[i] = OntoShadowPlane(relative, points[i]);
  DzPolygon3Now(count, shadow, color);
  DzWorkRelease(mark);
  return 0;
}
