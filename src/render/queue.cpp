// The queued 3D primitives: points, lines, spheres, markers, text and polygons. Each
// goes to eye space, hands its shape to the scene capture (before the test, which records
// everything drawn, visible or not), is tested against the view volume, hands the visible
// shape to the image renderer (depth-tested), and is stored in a render-list node keyed on
// its depth for the flush to draw farthest first. Points give the capture nothing; markers
// and text go to neither consumer. Each returns 0 (queued or invisible) or 1 (the work
// areas ran out; the primitive is lost).
#include <cstring>

#include "render/upcalls.h"

namespace {

// Transforms count points into eye, and gives their average and bounding box. The sum
// is DzAveragePoints' own (float sums in order, each divided by count), taken in the pass
// that finds the box: a second pass for it costs the reference scene 1.7 % of its
// instructions per frame.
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

// A node of the type at the depth, in the colour: its payload for the caller to fill, or
// null when the work areas ran out.
template <typename Payload>
Payload* QueueNode(int type, float depth, DzColor color) {
  DzNode* node = DzNewNode(type, depth);
  if (!node) return nullptr;
  node->colour = color;
  return DzNodePayload<Payload>(node);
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
  DzPolygonPayload* polygon = QueueNode<DzPolygonPayload>(DZ_NODE_POLYGON, centre.z, color);
  if (!polygon) {
    DzWorkRelease(mark);
    return nullptr;
  }
  *polygon = {crossesNear, count, eye, 0, centre, {0, 0, 0}};
  return polygon;
}

}  // namespace

int DzPoint3(const DzVector* point, DzColor color) {
  const DzVector p = DzEyePoint(point);
  int crossesNear;
  if (!DzTestVisible(&crossesNear, 1, &p)) return 0;
  if (const DzImageHooks* image = DzImageHooksOn()) image->dot(DZ_DEPTH_TEST_ON, &p, color);
  DzPointPayload* payload = QueueNode<DzPointPayload>(DZ_NODE_POINT, p.z, color);
  if (!payload) return 1;
  *payload = {p};
  return 0;
}

int DzLine3(const DzVector* p0, const DzVector* p1, DzColor color) {
  const DzVector points[2] = {DzEyePoint(p0), DzEyePoint(p1)};
  if (const DzCaptureHooks* capture = DzCaptureHooksOn()) capture->line(&points[0], &points[1], color);
  int crossesNear;
  if (!DzTestVisible(&crossesNear, 2, points)) return 0;
  if (const DzImageHooks* image = DzImageHooksOn()) image->line(DZ_DEPTH_TEST_ON, &points[0], &points[1], color);
  DzLinePayload* line = QueueNode<DzLinePayload>(DZ_NODE_LINE, (points[0].z + points[1].z) * 0.5f, color);
  if (!line) return 1;
  *line = {crossesNear, {points[0], points[1]}};
  return 0;
}

int DzSphere3(const DzVector* centre, float radius, DzColor color) {
  const DzVector c = DzEyePoint(centre);
  int crossesNear;
  if (!DzTestVisible(&crossesNear, 1, &c)) return 0;
  if (const DzImageHooks* image = DzImageHooksOn()) image->sphere(DZ_DEPTH_TEST_ON, &c, radius, color);
  DzSpherePayload* sphere = QueueNode<DzSpherePayload>(DZ_NODE_SPHERE, c.z, color);
  if (!sphere) return 1;
  *sphere = {c, radius};
  return 0;
}

int DzMarker3(const DzVector* point, DzColor color, int marker) {
  const DzVector p = DzEyePoint(point);
  int crossesNear;
  if (!DzTestVisible(&crossesNear, 1, &p)) return 0;
  DzMarkerPayload* payload = QueueNode<DzMarkerPayload>(DZ_NODE_MARKER, p.z, color);
  if (!payload) return 1;
  *payload = {p, marker};
  return 0;
}

// The node is made first and the lines copied after it; a copy that fails ends the
// array where it failed, and the node draws what it got.
int DzText3(const DzVector* point, const char* const* lines, DzColor color, int alignH, int alignV) {
  const DzVector p = DzEyePoint(point);
  int crossesNear;
  if (!DzTestVisible(&crossesNear, 1, &p)) return 0;
  DzTextPayload* text = QueueNode<DzTextPayload>(DZ_NODE_TEXT, p.z, color);
  if (!text) return 1;
  *text = {p, alignH, alignV, 0, nullptr};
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
    image->polygon(DZ_DEPTH_TEST_ON, count, eye, color);
  }
  return 0;
}

// One-sided: dropped before any memory is taken when its normal points away from the
// eye (while capturing every side is kept).
int DzPolygon3Facing(int count, const DzVector* points, const DzVector* centre, const DzVector* normal,
                     DzColor color) {
  if (count <= 0) return 0;
  DzVector modelCentre;
  if (centre) modelCentre = *centre;
  else DzAveragePoints(&modelCentre, count, points);
  const DzVector eyeCentre = DzEyePoint(&modelCentre);
  const DzVector eyeNormal = DzEyeDirection(normal);
  if (!DzCaptureHooksOn()) {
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
  DzSmoothPayload* polygon = QueueNode<DzSmoothPayload>(DZ_NODE_SMOOTH, centre.z, color);
  if (!polygon) {
    DzWorkRelease(mark);
    return 1;
  }
  *polygon = {crossesNear, count, centre, eye, eyeNormals};
  return 0;
}
