// A picture placed in 3D: the placement's model-to-eye frame, the whole-picture cull by
// the rectangle's corners, the per-element draw distance, and the elements drawn into
// the frame buffer (near-clipped where the rectangle reaches in front of the near plane),
// either at once or from a render-list node when the flush reaches it.
#include "draw2d/draw2d.h"
#include "pict/pict.h"
#include "pict/pict_internal.h"
#include "render/render.h"
#include "render/upcalls.h"

namespace {

DzVector ToEye(const DzFrame& frame, float x, float y) {
  const DzVector p = {x, y, 0};
  DzVector out;
  DzFramePoint(&out, &frame, &p);
  return out;
}

DzVector ToEye(const DzFrame& frame, const DzPictPoint& p) { return ToEye(frame, p.x, p.y); }

// The placement inside the current model frame, seen from the eye.
void PlacedFrame(DzFrame* out, const DzPosAtt* pose) {
  DzFrame placed;
  DzFrameFromPose(&placed, pose);
  DzFrameCompose(out, &placed, DzGetModelToEye());
}

// The rectangle's four corners in eye space must pass the view-volume test.
int RectangleVisible(int* crossesNear, const DzPicture* picture, const DzFrame& frame) {
  const DzVector corners[4] = {ToEye(frame, picture->minX, picture->minY), ToEye(frame, picture->maxX, picture->minY),
                               ToEye(frame, picture->maxX, picture->maxY), ToEye(frame, picture->minX, picture->maxY)};
  return DzTestVisible(crossesNear, 4, corners);
}

// Small details drop out with distance: the element's centre must lie within its
// distance on every eye axis.
bool WithinDistance(const DzPictElement& element, const DzFrame& frame) {
  const DzVector c = ToEye(frame, element.centreX, element.centreY);
  const float d = element.distance;
  return c.x <= d && c.x >= -d && c.y <= d && c.y >= -d && c.z <= d && c.z >= -d;
}

void Segment(DzVector a, DzVector b, bool clip, float nearZ, DzColor colour) {
  if (a.z <= nearZ && b.z <= nearZ) return;
  DzVector ends[2] = {a, b};
  if (clip) {
    const DzVector in[2] = {a, b};
    DzClipSegmentNear(ends, in, nearZ);
  }
  DzPoint2 p0, p1;
  DzProjectPoint(&p0, &ends[0]);
  DzProjectPoint(&p1, &ends[1]);
  DzDrawLine2(p0, p1, colour);
}

void DrawDots(const DzPictElement& e, const DzFrame& frame) {
  const DzProjection* projection = DzGetProjection();
  for (int i = 0; i < e.pointCount; i++) {
    const DzVector p = ToEye(frame, e.points[i]);
    if (p.z < projection->nearZ || p.z > projection->farZ) continue;
    DzPoint2 pixel;
    DzProjectPoint(&pixel, &p);
    DzDrawDot2(pixel, e.colour);
  }
}

// Without near crossing every point is projected once and the lines join them.
void DrawPolyline(const DzPictElement& e, const DzFrame& frame, int crossesNear) {
  if (e.pointCount < 2) return;
  if (crossesNear) {
    const float nearZ = DzGetProjection()->nearZ;
    DzVector previous = ToEye(frame, e.points[0]);
    for (int i = 1; i < e.pointCount; i++) {
      const DzVector next = ToEye(frame, e.points[i]);
      Segment(previous, next, true, nearZ, e.colour);
      previous = next;
    }
    return;
  }
  DzPoint2 previous, next;
  DzVector p = ToEye(frame, e.points[0]);
  DzProjectPoint(&previous, &p);
  for (int i = 1; i < e.pointCount; i++) {
    p = ToEye(frame, e.points[i]);
    DzProjectPoint(&next, &p);
    DzDrawLine2(previous, next, e.colour);
    previous = next;
  }
}

void DrawPairs(const DzPictElement& e, const DzFrame& frame, int crossesNear) {
  const float nearZ = DzGetProjection()->nearZ;
  for (int i = 0; i + 1 < e.pointCount; i += 2)
    Segment(ToEye(frame, e.points[i]), ToEye(frame, e.points[i + 1]), crossesNear, nearZ, e.colour);
}

// Buffers from the work area, given back at the end; without room the polygon is not
// drawn. A near-clipped outline has up to twice as many points.
void DrawPolygon(const DzPictElement& e, const DzFrame& frame, int crossesNear) {
  const size_t n = size_t(e.pointCount);
  if (n == 0) return;
  DzWorkMark mark;
  DzVector* eye = static_cast<DzVector*>(DzWorkMarkAlloc(&mark, n * sizeof(DzVector)));
  DzPoint2* pixels = static_cast<DzPoint2*>(DzWorkAlloc(2 * n * sizeof(DzPoint2)));
  if (!eye || !pixels) {
    DzWorkRelease(mark);
    return;
  }
  const float nearZ = DzGetProjection()->nearZ;
  bool inFront = true;
  for (size_t i = 0; i < n; i++) {
    eye[i] = ToEye(frame, e.points[i]);
    inFront = inFront && eye[i].z >= nearZ;
  }
  int count = e.pointCount;
  const DzVector* outline = eye;
  if (crossesNear && !inFront) {
    DzVector* clipped = static_cast<DzVector*>(DzWorkAlloc(2 * n * sizeof(DzVector)));
    if (!clipped) {
      DzWorkRelease(mark);
      return;
    }
    DzClipPolygonNear(&count, clipped, e.pointCount, eye, nearZ);
    outline = clipped;
  }
  for (int i = 0; i < count; i++) DzProjectPoint(&pixels[i], &outline[i]);
  if (count > 0) DzDrawPolygon2(count, pixels, e.colour);
  DzWorkRelease(mark);
}

void ElementsToEps(const DzEpsHooks* eps, const DzPicture* picture, const DzFrame& frame);

void DrawElements(const DzPicture* picture, const DzFrame& frame, int crossesNear) {
  for (int k = 0; k < picture->count; k++) {
    const DzPictElement& e = picture->elements[k];
    if (!WithinDistance(e, frame)) continue;
    switch (e.kind) {
      case DZ_PICT_DOTS:
        DrawDots(e, frame);
        break;
      case DZ_PICT_POLYLINE:
        DrawPolyline(e, frame, crossesNear);
        break;
      case DZ_PICT_PAIRS:
        DrawPairs(e, frame, crossesNear);
        break;
      case DZ_PICT_POLYGON:
        DrawPolygon(e, frame, crossesNear);
        break;
    }
  }
  if (const DzEpsHooks* eps = DzEpsHooksOn()) ElementsToEps(eps, picture, frame);
}

// The elements within their distance, in eye space, for the outputs beside the frame
// buffer: dots point by point, polylines and line pairs segment by segment, a polygon
// whole (in scratch memory, left out when there is none).
template <typename Dot, typename Line, typename Polygon>
void ForEachElement(const DzPicture* picture, const DzFrame& frame, Dot dot, Line line, Polygon polygon) {
  for (int k = 0; k < picture->count; k++) {
    const DzPictElement& e = picture->elements[k];
    if (!WithinDistance(e, frame)) continue;
    const int n = e.pointCount;
    switch (e.kind) {
      case DZ_PICT_DOTS:
        for (int i = 0; i < n; i++) dot(ToEye(frame, e.points[i]), e.colour);
        break;
      case DZ_PICT_POLYLINE:
      case DZ_PICT_PAIRS:
        for (int i = 0; i + 1 < n; i += e.kind == DZ_PICT_PAIRS ? 2 : 1)
          line(ToEye(frame, e.points[i]), ToEye(frame, e.points[i + 1]), e.colour);
        break;
      case DZ_PICT_POLYGON: {
        if (n <= 0) break;
        DzWorkMark mark;
        DzVector* eye = static_cast<DzVector*>(DzWorkMarkAlloc(&mark, size_t(n) * sizeof(DzVector)));
        if (!eye) break;
        for (int i = 0; i < n; i++) eye[i] = ToEye(frame, e.points[i]);
        polygon(n, eye, e.colour);
        DzWorkRelease(mark);
        break;
      }
    }
  }
}

// The image renderer's copy (the renderer leaves out outlines of more than 64 points).
// depthTest is DZ_DEPTH_TEST_OFF for a picture drawn at once, _ON for a queued one.
void ElementsToImage(const DzImageHooks* image, const DzPicture* picture, const DzFrame& frame, int depthTest) {
  ForEachElement(
      picture, frame, [&](const DzVector& p, DzColor c) { image->dot(depthTest, &p, c); },
      [&](const DzVector& a, const DzVector& b, DzColor c) { image->line(depthTest, &a, &b, c); },
      [&](int n, const DzVector* eye, DzColor c) { image->polygon(depthTest, n, eye, c); });
}

// The scene capture's copy: dots record nothing.
void ElementsToCapture(const DzCaptureHooks* capture, const DzPicture* picture, const DzFrame& frame) {
  ForEachElement(
      picture, frame, [](const DzVector&, DzColor) {},
      [&](const DzVector& a, const DzVector& b, DzColor c) { capture->line(&a, &b, c); },
      [&](int n, const DzVector* eye, DzColor c) { capture->polygon(n, eye, c); });
}

// The hard copy's copy, which clips lines and polygons at the near plane itself.
void ElementsToEps(const DzEpsHooks* eps, const DzPicture* picture, const DzFrame& frame) {
  ForEachElement(
      picture, frame, [&](const DzVector& p, DzColor c) { eps->dot(&p, c); },
      [&](const DzVector& a, const DzVector& b, DzColor c) { eps->line(&a, &b, c); },
      [&](int n, const DzVector* eye, DzColor c) { eps->polygon(n, eye, c); });
}

// The flush's drawer of picture nodes.
void DrawPictNode(DzNode* node) {
  const DzPictPayload* pict = DzNodePayload<DzPictPayload>(node);
  DzDrawPictEntry(pict->picture, &pict->modelToEye, pict->crossesNear);
}

}  // namespace

// The scene capture takes the elements before the rectangle's cull, the image renderer
// after it, in both calls below; the hard copy takes them where the frame buffer does.
void DzDrawPict3(const DzPicture* picture, const DzPosAtt* pose) {
  if (!picture || !pose) return;
  DzFrame frame;
  PlacedFrame(&frame, pose);
  if (const DzCaptureHooks* capture = DzCaptureHooksOn()) ElementsToCapture(capture, picture, frame);
  int crossesNear;
  if (!RectangleVisible(&crossesNear, picture, frame)) return;
  if (const DzImageHooks* image = DzImageHooksOn()) ElementsToImage(image, picture, frame, DZ_DEPTH_TEST_OFF);
  DrawElements(picture, frame, crossesNear);
}

int DzQueuePict3(const DzPicture* picture, const DzPosAtt* pose) {
  if (!picture || !pose) return 0;
  // The render list learns the picture node type from the first picture queued.
  static const bool registered = (DzRegisterNodeType(DZ_NODE_PICT, sizeof(DzPictPayload), DrawPictNode), true);
  (void)registered;
  DzFrame frame;
  PlacedFrame(&frame, pose);
  if (const DzCaptureHooks* capture = DzCaptureHooksOn()) ElementsToCapture(capture, picture, frame);
  int crossesNear;
  if (!RectangleVisible(&crossesNear, picture, frame)) return 0;
  if (const DzImageHooks* image = DzImageHooksOn()) ElementsToImage(image, picture, frame, DZ_DEPTH_TEST_ON);
  DzNode* node = DzNewNode(DZ_NODE_PICT, frame.position.z);
  if (!node) return 1;
  DzPictPayload* payload = DzNodePayload<DzPictPayload>(node);
  payload->crossesNear = crossesNear;
  payload->modelToEye = frame;
  payload->picture = picture;
  return 0;
}

void DzDrawPictEntry(const DzPicture* picture, const DzFrame* frame, int crossesNear) {
  if (!picture || !frame) return;
  DrawElements(picture, *frame, crossesNear);
}
