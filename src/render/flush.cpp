// The render-list flush: walks the drawing order from the farthest node to the nearest
// and draws each node through the 2D drawing calls, so nearer primitives paint over
// farther ones; polygons are lit here from the eye-space light. Whole objects (models,
// pictures) are drawn by the drawer their folder registered for their node type. Also
// the table of node types: payload sizes and drawers.
#include "draw2d/draw2d.h"
#include "render/upcalls.h"

namespace {

// Shading constants: the ambient term added to the diffuse one, and the highlight.
constexpr float kAmbient = 0.3f;
constexpr float kSpecularWeight = 0.8f;

// In orthographic mode every depth of a node becomes the ortho distance, in the node
// itself, before it is drawn.
void ApplyOrtho(DzVector* points, int count) {
  if (DzGetProjectionMode() != DZ_PROJ_ORTHO) return;
  const float distance = DzGetOrthoDist();
  for (int i = 0; i < count; ++i) points[i].z = distance;
}

// Types 6 and 11; the hard copy takes the unclipped polygon in the colour drawn, also
// when the scratch for drawing it ran out. Only a perspective polygon reaching in front of the near plane is
// clipped; its clipped outline has at most 2 x count points. Scratch comes from the
// main area and is given back; without it the polygon is not drawn.
void DrawPolygon(int count, const DzVector* vertices, int crossesNear, DzColor color) {
  if (count <= 0 || !vertices) return;
  if (const DzEpsHooks* eps = DzEpsHooksOn()) eps->polygon(count, vertices, color);
  const size_t n = size_t(count);
  DzWorkMark mark;
  if (!crossesNear || DzGetProjectionMode() == DZ_PROJ_ORTHO) {
    DzPoint2* pixels = static_cast<DzPoint2*>(DzWorkMarkAlloc(&mark, n * sizeof(DzPoint2)));
    if (!pixels) return;
    DzProjectPoints(pixels, count, vertices);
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
  DzProjectPoints(pixels, clippedCount, clipped);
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
  if (const DzEpsHooks* eps = DzEpsHooksOn()) eps->line(&line->points[0], &line->points[1], node->colour);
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
  if (const DzEpsHooks* eps = DzEpsHooksOn()) eps->disc(&sphere->centre, sphere->radius, node->colour);
}

void DrawFlatPolygon(DzNode* node) {
  DzPolygonPayload* polygon = DzNodePayload<DzPolygonPayload>(node);
  ApplyOrtho(polygon->vertices, polygon->count);
  DzColor color = node->colour;
  if (DzGetShadMode() == DZ_SHADE_LIT && polygon->shaded == 1)
    DzShadeColor(&color, node->colour, &polygon->centre, &polygon->normal);
  DrawPolygon(polygon->count, polygon->vertices, polygon->crossesNear, color);
}

// Lit from the first vertex normal: the list draws one colour per polygon.
void DrawSmoothPolygon(DzNode* node) {
  DzSmoothPayload* polygon = DzNodePayload<DzSmoothPayload>(node);
  ApplyOrtho(polygon->vertices, polygon->count);
  DzColor color = node->colour;
  if (DzGetShadMode() == DZ_SHADE_LIT && polygon->count > 0)
    DzShadeColor(&color, node->colour, &polygon->centre, &polygon->normals[0]);
  DrawPolygon(polygon->count, polygon->vertices, polygon->crossesNear, color);
}

void DrawPoint(DzNode* node) {
  DzPointPayload* point = DzNodePayload<DzPointPayload>(node);
  ApplyOrtho(&point->point, 1);
  DzPoint2 pixel;
  DzProjectPoint(&pixel, &point->point);
  DzDrawDot2(pixel, node->colour);
  if (const DzEpsHooks* eps = DzEpsHooksOn()) eps->dot(&point->point, node->colour);
}

void DrawMarker(DzNode* node) {
  DzMarkerPayload* marker = DzNodePayload<DzMarkerPayload>(node);
  ApplyOrtho(&marker->point, 1);
  DzPoint2 pixel;
  DzProjectPoint(&pixel, &marker->point);
  DzDrawMarker2(pixel, marker->marker, node->colour);
  if (const DzEpsHooks* eps = DzEpsHooksOn()) eps->marker(&marker->point, marker->marker, node->colour);
}

void DrawText(DzNode* node) {
  DzTextPayload* text = DzNodePayload<DzTextPayload>(node);
  ApplyOrtho(&text->point, 1);
  if (!text->lines) return;
  DzPoint2 pixel;
  DzProjectPoint(&pixel, &text->point);
  DzDrawTextBlock2(pixel, text->lines, text->alignH, text->alignV, node->colour);
  if (const DzEpsHooks* eps = DzEpsHooksOn())
    eps->textBlock(&text->point, text->lines, text->alignH, text->alignV, node->colour);
}

// --- node types -------------------------------------------------------------------------------------
// Indexed by type. Types 9 and 10 are filled in by their folders when they first queue a
// node; types 4 and 5 are reserved (sized, never made, never drawn).
struct NodeType {
  size_t size;
  DzNodeDrawer draw;
};
NodeType gTypes[DZ_NODE_TYPES] = {
    {0, nullptr},
    {sizeof(DzNode) + sizeof(DzPointPayload), DrawPoint},
    {sizeof(DzNode) + sizeof(DzLinePayload), DrawLine},
    {sizeof(DzNode) + sizeof(DzSpherePayload), DrawSphere},
    {sizeof(DzNode) + sizeof(DzPolygonPayload), nullptr},
    {sizeof(DzNode) + sizeof(DzPolygonPayload), nullptr},
    {sizeof(DzNode) + sizeof(DzPolygonPayload), DrawFlatPolygon},
    {sizeof(DzNode) + sizeof(DzMarkerPayload), DrawMarker},
    {sizeof(DzNode) + sizeof(DzTextPayload), DrawText},
    {0, nullptr},
    {0, nullptr},
    {sizeof(DzNode) + sizeof(DzSmoothPayload), DrawSmoothPolygon},
};

}  // namespace

void DzRegisterNodeType(int type, size_t payloadSize, DzNodeDrawer draw) {
  if (type < 1 || type >= DZ_NODE_TYPES) return;
  gTypes[type] = {sizeof(DzNode) + payloadSize, draw};
}

size_t DzNodeSize(int type) { return type < 1 || type >= DZ_NODE_TYPES ? 0 : gTypes[type].size; }

// Farthest first; the list stays as it is, so a second flush draws the same frame. The
// drawing order jumps about the work area, so the next node (header and payload) is
// fetched while this one draws.
void DzFlushRenderList() {
  for (DzNode* node = DzFirstNode(); node; node = node->next) {
    if (node->next) {
      __builtin_prefetch(node->next);
      __builtin_prefetch(reinterpret_cast<const char*>(node->next) + 64);
    }
    if (DzNodeDrawer draw = gTypes[node->type].draw) draw(node);
  }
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
