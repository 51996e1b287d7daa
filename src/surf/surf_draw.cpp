// A SURF model as one render-list entry: DzQueueSurf culls the placed model by its box
// and queues a type-9 node; when the flush reaches it, DzDrawSurfEntry sorts the model's
// own faces back to front and fills them, lit once per face, clipping at the near plane
// only when the box reaches in front of it.
#include <cstdint>

#include "draw2d/draw2d.h"
#include "render/depth_sort.h"
#include "render/render.h"
#include "render/upcalls.h"
#include "surf/surf.h"
#include "surf/surf_internal.h"

namespace {

// A face in the per-draw sort, beside its sort entry of the same index.
struct FaceData {
  int face;         // index into the model's faces
  DzVector point;   // eye space
  DzVector normal;  // eye space, turned towards the eye for faces seen from behind
};

// count entries of size bytes from the work areas; null when exhausted or when the
// size would overflow.
void* WorkArray(size_t count, size_t size) {
  if (count > SIZE_MAX / size) return nullptr;
  return DzWorkAlloc(count * size);
}

DzColor FaceColour(const DzSurfFace& face, const FaceData& node, bool lit) {
  if (!lit) return face.colour;
  DzColor colour;
  DzShadeColor(&colour, face.colour, &node.point, &node.normal);
  return colour;
}

void FillFromProjected(const DzSurfFace& face, const DzPoint2* screen, DzPoint2* polygon, DzColor colour) {
  for (int i = 0; i < face.vertexCount; i++) polygon[i] = screen[face.indices[i]];
  DzDrawPolygon2(face.vertexCount, polygon, colour);
}

// The flush's drawer of model nodes.
void DrawSurfNode(DzNode* node) {
  const DzSurfPayload* surf = DzNodePayload<DzSurfPayload>(node);
  DzDrawSurfEntry(surf->model, &surf->modelToEye, surf->crossesNear);
}

}  // namespace

int DzQueueSurf(const DzSurfModel* model, const DzPosAtt* pose) {
  if (!model || !pose) return 0;
  // The render list learns the model node type from the first model queued.
  static const bool registered = (DzRegisterNodeType(DZ_NODE_SURF, sizeof(DzSurfPayload), DrawSurfNode), true);
  (void)registered;
  if (DzImageHooksOn() || DzCaptureHooksOn()) DzCaptureSurf(model, pose);

  DzFrame placed, frame;
  DzFrameFromPose(&placed, pose);
  DzFrameCompose(&frame, &placed, DzGetModelToEye());
  DzVector corners[8];
  for (int k = 0; k < 8; k++) DzFramePoint(&corners[k], &frame, &model->corners[k]);
  int crossesNear;
  if (!DzTestVisible(&crossesNear, 8, corners)) return 0;

  DzNode* node = DzNewNode(DZ_NODE_SURF, frame.position.z);
  if (!node) return 1;
  DzSurfPayload* payload = DzNodePayload<DzSurfPayload>(node);
  payload->crossesNear = crossesNear;
  payload->modelToEye = frame;
  payload->model = model;
  return 0;
}

void DzDrawSurfEntry(const DzSurfModel* model, const DzFrame* frame, int crossesNear) {
  if (!model || !frame || model->faceCount <= 0) return;
  const int vertexCount = model->vertexCount;
  const int faceCount = model->faceCount;
  DzWorkMark mark;
  DzVector* eye = static_cast<DzVector*>(DzWorkMarkAlloc(&mark, size_t(vertexCount) * sizeof(DzVector)));
  // The sort entries and the faces' data in one block: the entries first.
  void* faceBlock = WorkArray(size_t(faceCount), sizeof(DzSortEntry) + sizeof(FaceData));
  if (!eye || !faceBlock) {
    DzWorkRelease(mark);
    return;
  }
  const DzFaceLinks links = {static_cast<DzSortEntry*>(faceBlock)};
  FaceData* faces = reinterpret_cast<FaceData*>(links.entries + faceCount);

  for (int v = 0; v < vertexCount; v++) DzFramePoint(&eye[v], frame, &model->vertices[v].position);
  int largest = 0;
  int sorted = 0;
  // Models are drawn one at a time on the render thread; the sort's heap memory is kept
  // for the next one.
  static DzDepthSort<DzFaceLinks> sort;
  DzDepthSortClear(&sort);
  for (int f = 0; f < faceCount; f++) {
    const DzSurfFace& face = model->faces[f];
    if (face.vertexCount > largest) largest = face.vertexCount;
    FaceData& node = faces[sorted];
    DzFramePoint(&node.point, frame, &face.point);
    DzBodyToWorld(&node.normal, frame, &face.normal);
    float facing = DzDot(&node.normal, &node.point);
    if (facing > 0) {
      if (face.normalGiven) continue;  // looks away from the eye
      node.normal = DzVector{-node.normal.x, -node.normal.y, -node.normal.z};
    }
    node.face = f;
    links.entries[sorted].depth = node.point.z;
    DzDepthSortInsert(&sort, links, sorted++);
  }

  // Sorting used the true depths; orthographic projection divides by one constant.
  if (DzGetProjectionMode() == DZ_PROJ_ORTHO) {
    float distance = DzGetOrthoDist();
    for (int v = 0; v < vertexCount; v++) eye[v].z = distance;
  }

  // The polygon buffer holds a near-clipped face too: clipping returns up to twice as
  // many points as it is given.
  DzPoint2* screen = static_cast<DzPoint2*>(WorkArray(size_t(vertexCount), sizeof(DzPoint2)));
  DzPoint2* polygon = static_cast<DzPoint2*>(WorkArray(2 * size_t(largest), sizeof(DzPoint2)));
  if (!screen || !polygon) {
    DzWorkRelease(mark);
    return;
  }
  const int shading = DzGetShadMode() == DZ_SHADE_LIT;
  const DzEpsHooks* eps = DzEpsHooksOn();

  if (!crossesNear && !eps) {
    for (int v = 0; v < vertexCount; v++) DzProjectPoint(&screen[v], &eye[v]);
    for (int n = sort.first; n >= 0; n = links.entries[n].next) {
      const FaceData& node = faces[n];
      const DzSurfFace& face = model->faces[node.face];
      FillFromProjected(face, screen, polygon, FaceColour(face, node, shading && !face.unshaded));
    }
    DzWorkRelease(mark);
    return;
  }

  DzVector* face3 = static_cast<DzVector*>(WorkArray(size_t(largest), sizeof(DzVector)));
  DzVector* clipped = static_cast<DzVector*>(WorkArray(2 * size_t(largest), sizeof(DzVector)));
  if (!face3 || !clipped) {
    DzWorkRelease(mark);
    return;
  }
  const float nearZ = DzGetProjection()->nearZ;
  if (!eps)
    for (int v = 0; v < vertexCount; v++)
      if (eye[v].z > nearZ) DzProjectPoint(&screen[v], &eye[v]);
  for (int n = sort.first; n >= 0; n = links.entries[n].next) {
    const FaceData& node = faces[n];
    const DzSurfFace& face = model->faces[node.face];
    // On this path only faces with a given normal are lit.
    DzColor colour = FaceColour(face, node, shading && !face.unshaded && face.normalGiven);
    bool beyondNear = !eps;
    for (int i = 0; beyondNear && i < face.vertexCount; i++) beyondNear = eye[face.indices[i]].z > nearZ;
    if (beyondNear) {
      FillFromProjected(face, screen, polygon, colour);
      continue;
    }
    for (int i = 0; i < face.vertexCount; i++) face3[i] = eye[face.indices[i]];
    // With the hard-copy mirror on, every face takes this path: the page gets the
    // unclipped face in the colour it is filled with.
    if (eps) eps->polygon(face.vertexCount, face3, colour);
    int count = 0;
    DzClipPolygonNear(&count, clipped, face.vertexCount, face3, nearZ);
    for (int i = 0; i < count; i++) DzProjectPoint(&polygon[i], &clipped[i]);
    if (count > 0) DzDrawPolygon2(count, polygon, colour);
  }
  DzWorkRelease(mark);
}
