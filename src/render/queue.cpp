// The queued 3D primitives: points, lines, spheres, markers, text and polygons are
// moved to eye space, tested against the view volume and, when visible, stored in a
// render-list node keyed on their depth for the flush to draw farthest first. Each
// returns 0 (queued or invisible) or 1 (the work areas ran out; the primitive is lost).
#include <cstring>

#include "render/capture_hooks.h"
#include "render/image_hooks.h"
#include "render/node.h"

namespace {

// Transforms count points into eye, and gives their average and bounding box.
void PointsToEye(int count, const DzVector* points, DzVector* eye, DzVector* centre, DzVector box[2]) {
  DzEyePoints(eye, count, points);
  DzVector sum = {0, 0, 0};
  for (int i = 0; i < count; ++i) {
    const DzVector p = eye[i];
    sum.x += p.x;
    sum.y += p.y;
    sum.z += p.z;
    if (i == 0) {
      box[0] = box[1] = p;
      continue;
    }
    if (p.x < box[0].x) box[0].x = p.x;
    if (p.y < box[0].y) box[0].y = p.y;
    if (p.z < box[0].z) box[0].z = p.z;
    if (p.x > box[1].x) box[1].x = p.x;
    if (p.y > box[1].y) box[1].y = p.y;
    if (p.z > box[1].z) box[1].z = p.z;
  }
  *centre = {sum.x / count, sum.y / count, sum.z / count};
}

DzVector* MarkAllocVectors(DzWorkMark* mark, size_t count) {
  return static_cast<DzVector*>(DzWorkMarkAllocQueued(mark, count * sizeof(DzVector)));
}

// The common part of the flat polygon calls: the vertices in eye space in a marked array,
// the bounding-box test, and a type-6 node at the depth of the given eye-space centre (or
// of the vertices' average when it is null). The capture takes the eye-space polygon
// before the test: one-sided about facingNormal (eye space), two-sided when that is null.
// Returns the payload, or null with *result 0 when the polygon is invisible and 1 when
// memory ran out (the array is released).
DzPolygonPayload* QueuePolygon(int count, const DzVector* points, const DzVector* eyeCentre,
                               const DzVector* facingNormal, DzColor color, int* result) {
  DzWorkMark mark;
  DzVector* eye = MarkAllocVectors(&mark, size_t(count));
  *result = 1;
  if (!eye) return nullptr;
  DzVector average, box[2];
  PointsToEye(count, points, eye, &average, box);
  if (const DzCaptureHooks* capture = DzCaptureHooksOn()) {
    if (facingNormal) capture->polygonFacing(count, eye, facingNormal, color);
    else capture->polygon(count, eye, color);
  }
  int crossesNear;
  if (!DzTestBoxVisible(&crossesNear, box)) {
    DzWorkRelease(mark);
    *result = 0;
    return nullptr;
  }
  const DzVector centre = eyeCentre ? *eyeCentre : average;
  DzNode* node = DzNewNode(DZ_NODE_POLYGON, centre.z);
  if (!node) {
    DzWorkRelease(mark);
    return nullptr;
  }
  node->colour = color;
  DzPolygonPayload* polygon = DzNodePayload<DzPolygonPayload>(node);
  polygon->crossesNear = crossesNear;
  polygon->count = count;
  polygon->vertices = eye;
  polygon->centre = centre;
  polygon->normal = {0, 0, 0};
  polygon->shaded = 0;
  return polygon;
}

}  // namespace

int DzPoint3(const DzVector* point, DzColor color) {
  const DzVector p = DzEyePoint(point);
  int crossesNear;
  if (!DzTestVisible(&crossesNear, 1, &p)) return 0;
  if (const DzImageHooks* image = DzImageHooksOn()) image->dot(1, &p, color);
  DzNode* node = DzNewNode(DZ_NODE_POINT, p.z);
  if (!node) return 1;
  node->colour = color;
  DzNodePayload<DzPointPayload>(node)->point = p;
  return 0;
}

int DzLine3(const DzVector* p0, const DzVector* p1, DzColor color) {
  const DzVector points[2] = {DzEyePoint(p0), DzEyePoint(p1)};
  if (const DzCaptureHooks* capture = DzCaptureHooksOn()) capture->line(&points[0], &points[1], color);
  int crossesNear;
  if (!DzTestVisible(&crossesNear, 2, points)) return 0;
  if (const DzImageHooks* image = DzImageHooksOn()) image->line(1, &points[0], &points[1], color);
  DzNode* node = DzNewNode(DZ_NODE_LINE, (points[0].z + points[1].z) * 0.5f);
  if (!node) return 1;
  node->colour = color;
  DzLinePayload* line = DzNodePayload<DzLinePayload>(node);
  line->crossesNear = crossesNear;
  line->points[0] = points[0];
  line->points[1] = points[1];
  return 0;
}

int DzSphere3(const DzVector* centre, float radius, DzColor color) {
  const DzVector c = DzEyePoint(centre);
  int crossesNear;
  if (!DzTestVisible(&crossesNear, 1, &c)) return 0;
  if (const DzImageHooks* image = DzImageHooksOn()) image->sphere(1, &c, radius, color);
  DzNode* node = DzNewNode(DZ_NODE_SPHERE, c.z);
  if (!node) return 1;
  node->colour = color;
  DzSpherePayload* sphere = DzNodePayload<DzSpherePayload>(node);
  sphere->centre = c;
  sphere->radius = radius;
  return 0;
}

int DzMarker3(const DzVector* point, DzColor color, int marker) {
  const DzVector p = DzEyePoint(point);
  int crossesNear;
  if (!DzTestVisible(&crossesNear, 1, &p)) return 0;
  DzNode* node = DzNewNode(DZ_NODE_MARKER, p.z);
  if (!node) return 1;
  node->colour = color;
  DzMarkerPayload* payload = DzNodePayload<DzMarkerPayload>(node);
  payload->point = p;
  payload->marker = marker;
  return 0;
}

// The node is made first and the lines copied after it; a copy that fails ends the
// array where it failed, and the node draws what it got.
int DzText3(const DzVector* point, const char* const* lines, DzColor color, int alignH, int alignV) {
  const DzVector p = DzEyePoint(point);
  int crossesNear;
  if (!DzTestVisible(&crossesNear, 1, &p)) return 0;
  DzNode* node = DzNewNode(DZ_NODE_TEXT, p.z);
  if (!node) return 1;
  node->colour = color;
  DzTextPayload* text = DzNodePayload<DzTextPayload>(node);
  text->point = p;
  text->alignH = alignH;
  text->alignV = alignV;
  text->lineCount = 0;
  text->lines = nullptr;
  int count = 0;
  while (lines && lines[count]) ++count;
  char** copies = static_cast<char**>(DzWorkAllocQueued(size_t(count + 1) * sizeof(char*), alignof(char*)));
  if (!copies) return 1;
  text->lines = copies;
  for (int i = 0; i < count; ++i) {
    const size_t length = strlen(lines[i]);
    char* copy = static_cast<char*>(DzWorkAllocQueued(length + 1, 1));
    copies[i] = copy;
    if (!copy) return 1;
    memcpy(copy, lines[i], length + 1);
    text->lineCount = i + 1;
  }
  copies[count] = nullptr;
  return 0;
}

int DzText3(const DzVector* point, const char* text, DzColor color, int alignH, int alignV) {
  const char* lines[2] = {text, nullptr};
  return DzText3(point, lines, color, alignH, alignV);
}

// Two-sided: in shading mode 1 the normal is turned to face the eye, so that either
// side is lit as the front.
int DzPolygon3(int count, const DzVector* points, DzColor color) {
  if (count <= 0) return 0;
  int result;
  DzPolygonPayload* polygon = QueuePolygon(count, points, nullptr, nullptr, color, &result);
  if (!polygon) return result;
  const DzVector* eye = polygon->vertices;
  if (DzGetShadMode() == DZ_SHADE_LIT) {
    // No usable corner leaves the zero normal, which the flush lights with the ambient
    // term only.
    DzVector normal = {0, 0, 0};
    if (!DzPolygonNormal(&normal, count, eye)) normal = {0, 0, 0};
    if (DzDot(&normal, &eye[0]) > 0) normal = {-normal.x, -normal.y, -normal.z};
    polygon->normal = normal;
    polygon->shaded = 1;
    if (const DzImageHooks* image = DzImageHooksOn()) image->polygonFacing(count, eye, &normal, color);
  } else if (const DzImageHooks* image = DzImageHooksOn()) {
    image->polygon(1, count, eye, color);
  }
  return 0;
}

// One-sided: dropped before any memory is taken when its normal points away from the
// eye (in capture mode every side is kept).
int DzPolygon3Facing(int count, const DzVector* points, const DzVector* centre, const DzVector* normal,
                     DzColor color) {
  if (count <= 0) return 0;
  DzVector modelCentre;
  if (centre) {
    modelCentre = *centre;
  } else {
    DzVector sum = {0, 0, 0};
    for (int i = 0; i < count; ++i) {
      sum.x += points[i].x;
      sum.y += points[i].y;
      sum.z += points[i].z;
    }
    modelCentre = {sum.x / count, sum.y / count, sum.z / count};
  }
  const DzVector eyeCentre = DzEyePoint(&modelCentre);
  const DzVector eyeNormal = DzEyeDirection(normal);
  if (!DzGetSwitches()->capture) {
    const bool away =
        DzGetProjectionMode() == DZ_PROJ_ORTHO ? eyeNormal.z > 0 : DzDot(&eyeNormal, &eyeCentre) > 0;
    if (away) return 0;
  }
  int result;
  DzPolygonPayload* polygon = QueuePolygon(count, points, &eyeCentre, &eyeNormal, color, &result);
  if (!polygon) return result;
  if (const DzImageHooks* image = DzImageHooksOn()) image->polygonFacing(count, polygon->vertices, &eyeNormal, color);
  polygon->shaded = 1;
  polygon->normal = eyeNormal;
  return 0;
}

int DzPolygon3Smooth(int count, const DzVector* points, const DzVector* normals, DzColor color) {
  if (count <= 0) return 0;
  DzWorkMark mark;
  DzVector* eye = MarkAllocVectors(&mark, size_t(count) * 2);
  if (!eye) return 1;
  DzVector* eyeNormals = eye + count;
  DzVector centre, box[2];
  PointsToEye(count, points, eye, &centre, box);
  for (int i = 0; i < count; ++i) eyeNormals[i] = DzEyeDirection(&normals[i]);
  if (const DzCaptureHooks* capture = DzCaptureHooksOn()) capture->polygonSmooth(count, eye, eyeNormals, color);
  int crossesNear;
  if (!DzTestBoxVisible(&crossesNear, box)) {
    DzWorkRelease(mark);
    return 0;
  }
  if (const DzImageHooks* image = DzImageHooksOn()) image->polygonSmooth(count, eye, eyeNormals, color);
  DzNode* node = DzNewNode(DZ_NODE_SMOOTH, centre.z);
  if (!node) {
    DzWorkRelease(mark);
    return 1;
  }
  node->colour = color;
  DzSmoothPayload* polygon = DzNodePayload<DzSmoothPayload>(node);
  polygon->crossesNear = crossesNear;
  polygon->count = count;
  polygon->centre = centre;
  polygon->vertices = eye;
  polygon->normals = eyeNormals;
  return 0;
}
