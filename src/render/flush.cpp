// The render-list flush: walks the drawing order from the farthest node to the nearest
// and draws each node through the 2D drawing calls, so nearer primitives paint over
// farther ones; polygons are lit here from the eye-space light. Models enter whole and
// draw their own faces when their node comes up.
#include "draw2d/draw2d.h"
#include "render/node.h"
#include "pict/pict.h"
#include "surf/surf.h"

namespace {

// Shading constants: the ambient term added to the diffuse one, and the highlight.
constexpr float kAmbient = 0.3f;
constexpr float kSpecularWeight = 0.8f;

// In orthographic mode every depth of a node becomes the ortho distance, in the node
// itself, before it is drawn.
void ApplyOrtho(DzVector* points, int count) {
  if (DzGetProjectionMode() != 1) return;
  const float distance = DzGetOrthoDist();
  for (int i = 0; i < count; ++i) points[i].z = distance;
}

// Types 6 and 11. Only a perspective polygon reaching in front of the near plane is
// clipped; its clipped outline has at most 2 x count points. Scratch comes from the
// main area and is given back; without it the polygon is not drawn.
void DrawPolygon(int count, const DzVector* vertices, int crossesNear, DzColor color) {
  if (count <= 0 || !vertices) return;
  const size_t n = size_t(count);
  DzWorkMark mark;
  if (!crossesNear || DzGetProjectionMode() == 1) {
    DzPoint2* pixels = static_cast<DzPoint2*>(DzWorkMarkAlloc(&mark, n * sizeof(DzPoint2)));
    if (!pixels) return;
    for (int i = 0; i < count; ++i) DzProjectPoint(&pixels[i], &vertices[i]);
    DzDrawPolygon2(count, pixels, color);
    DzWorkRelease(mark);
    return;
  }
  void* block = DzWorkMarkAlloc(&mark, 2 * n * (sizeof(DzVector) + sizeof(DzPoint2)));
  if (!block) return;
  DzVector* clipped = static_cast<DzVector*>(block);
  DzPoint2* pixels = reinterpret_cast<DzPoint2*>(clipped + 2 * n);
  int clippedCount;
  DzClipPolygonNear(&clippedCount, clipped, count, vertices, DzGetProjection()->nearZ);
  for (int i = 0; i < clippedCount; ++i) DzProjectPoint(&pixels[i], &clipped[i]);
  DzDrawPolygon2(clippedCount, pixels, color);
  DzWorkRelease(mark);
}

void DrawLine(DzNode* node) {
  DzLinePayload* line = DzNodePayload<DzLinePayload>(node);
  ApplyOrtho(line->points, 2);
  DzVector points[2] = {line->points[0], line->points[1]};
  if (line->crossesNear) DzClipSegmentNear(points, line->points, DzGetProjection()->nearZ);
  DzPoint2 a, b;
  DzProjectPoint(&a, &points[0]);
  DzProjectPoint(&b, &points[1]);
  DzDrawLine2(a, b, node->colour);
}

void DrawSphere(DzNode* node) {
  DzSpherePayload* sphere = DzNodePayload<DzSpherePayload>(node);
  ApplyOrtho(&sphere->centre, 1);
  const DzProjection* projection = DzGetProjection();
  DzPoint2 centre;
  DzProjectPoint(&centre, &sphere->centre);
  const int rx = DzProjectRadius(sphere->radius, sphere->centre.z, projection->magX);
  const int ry = DzProjectRadius(sphere->radius, sphere->centre.z, projection->magY);
  DzDrawDisc2(centre, rx, ry, node->colour);
}

void DrawFlatPolygon(DzNode* node) {
  DzPolygonPayload* polygon = DzNodePayload<DzPolygonPayload>(node);
  ApplyOrtho(polygon->vertices, polygon->count);
  DzColor color = node->colour;
  if (DzGetShadMode() == 1 && polygon->shaded == 1)
    DzShadeColor(&color, node->colour, &polygon->centre, &polygon->normal);
  DrawPolygon(polygon->count, polygon->vertices, polygon->crossesNear, color);
}

// Lit from the first vertex normal: the list draws one colour per polygon.
void DrawSmoothPolygon(DzNode* node) {
  DzSmoothPayload* polygon = DzNodePayload<DzSmoothPayload>(node);
  ApplyOrtho(polygon->vertices, polygon->count);
  DzColor color = node->colour;
  if (DzGetShadMode() == 1 && polygon->count > 0)
    DzShadeColor(&color, node->colour, &polygon->centre, &polygon->normals[0]);
  DrawPolygon(polygon->count, polygon->vertices, polygon->crossesNear, color);
}

void DrawNode(DzNode* node) {
  DzPoint2 pixel;
  switch (node->type) {
    case DZ_NODE_POINT: {
      DzPointPayload* point = DzNodePayload<DzPointPayload>(node);
      ApplyOrtho(&point->point, 1);
      DzProjectPoint(&pixel, &point->point);
      DzDrawDot2(pixel, node->colour);
      break;
    }
    case DZ_NODE_LINE:
      DrawLine(node);
      break;
    case DZ_NODE_SPHERE:
      DrawSphere(node);
      break;
    case DZ_NODE_POLYGON:
      DrawFlatPolygon(node);
      break;
    case DZ_NODE_MARKER: {
      DzMarkerPayload* marker = DzNodePayload<DzMarkerPayload>(node);
      ApplyOrtho(&marker->point, 1);
      DzProjectPoint(&pixel, &marker->point);
      DzDrawMarker2(pixel, marker->marker, node->colour);
      break;
    }
    case DZ_NODE_TEXT: {
      DzTextPayload* text = DzNodePayload<DzTextPayload>(node);
      ApplyOrtho(&text->point, 1);
      if (!text->lines) break;
      DzProjectPoint(&pixel, &text->point);
      DzDrawTextBlock2(pixel, text->lines, text->alignH, text->alignV, node->colour);
      break;
    }
    case DZ_NODE_SURF: {
      const DzSurfPayload* surf = DzNodePayload<DzSurfPayload>(node);
      DzDrawSurfEntry(surf->model, &surf->modelToEye, surf->crossesNear);
      break;
    }
    case DZ_NODE_PICT: {
      const DzPictPayload* pict = DzNodePayload<DzPictPayload>(node);
      DzDrawPictEntry(pict->picture, &pict->modelToEye, pict->crossesNear);
      break;
    }
    case DZ_NODE_SMOOTH:
      DrawSmoothPolygon(node);
      break;
    default:  // types 4 and 5 are reserved
      break;
  }
}

}  // namespace

// Farthest first; the list stays as it is, so a second flush draws the same frame.
void DzFlushRenderList() {
  for (DzNode* node = DzFirstNode(); node; node = node->next) DrawNode(node);
}

// Blinn-style: diffuse from the light direction plus the ambient term scale the base
// colour, and the highlight of the half vector adds the same amount to every channel,
// so the hue stays and a highlight turns towards white.
void DzShadeColor(DzColor* out, DzColor base, const DzVector* point, const DzVector* normal) {
  const DzVector* light = DzGetEyeLight();
  const DzVector toLight = {light->x - point->x, light->y - point->y, light->z - point->z};
  DzVector l, v, n, h;
  DzUnitVectorFast(&l, &toLight);
  DzUnitVectorFast(&v, point);
  DzUnitVectorFast(&n, normal);
  const DzVector half = {l.x - v.x, l.y - v.y, l.z - v.z};
  DzUnitVectorFast(&h, &half);
  float diffuse = DzDot(&n, &l);
  if (diffuse <= 0) diffuse = 0;
  float highlight = DzDot(&h, &n);
  if (highlight < 0) highlight = -highlight;
  const int m = int((diffuse + kAmbient) * 256);
  const int s = int(DzPow60(highlight) * kSpecularWeight * 256);
  auto channel = [m, s](int c) {
    const int lit = s + (m * c) / 256;
    return lit >= 255 ? 255 : lit;
  };
  out->green = channel(base.green);
  out->red = channel(base.red);
  out->blue = channel(base.blue);
}
