// A SURF model walked face by face: as separate polygon nodes that interleave with other
// models by depth (DzQueueSurfFaces), as a black ground shadow drawn at once
// (DzDrawSurfShadow), and as eye-space faces for the image renderer and the scene
// capture (DzCaptureSurf). The whole-model render-list entry is surf_draw.cpp.
#include <cstdint>

#include "render/render.h"
#include "render/upcalls.h"
#include "surf/surf.h"

namespace {

const DzColor kShadowColour = {0, 0, 0};

// The model placed at pose inside the current model frame, seen from the eye.
void PlacedFrame(DzFrame* out, const DzPosAtt* pose) {
  DzFrame placed;
  DzFrameFromPose(&placed, pose);
  DzFrameCompose(out, &placed, DzGetModelToEye());
}

// Visibility of the model's box under a model-to-eye frame.
int BoxVisible(int* crossesNear, const DzSurfModel* model, const DzFrame& frame) {
  DzVector corners[8];
  for (int k = 0; k < 8; k++) DzFramePoint(&corners[k], &frame, &model->corners[k]);
  return DzTestVisible(crossesNear, 8, corners);
}

int LargestFace(const DzSurfModel* model) {
  int largest = 0;
  for (int f = 0; f < model->faceCount; f++)
    if (model->faces[f].vertexCount > largest) largest = model->faces[f].vertexCount;
  return largest;
}

void* WorkArray(size_t count, size_t size) {
  if (count > SIZE_MAX / size) return nullptr;
  return DzWorkAlloc(count * size);
}

// Onto the shadow frame's ground: with rel the model seen from the shadow frame, the
// point goes into that frame, drops to y = 0 there, and comes back into model space.
void Flatten(DzVector* out, const DzFrame& rel, const DzVector& p) {
  DzVector w;
  DzFramePoint(&w, &rel, &p);
  DzVector back = {w.x - rel.position.x, -rel.position.y, w.z - rel.position.z};
  DzWorldToBody(out, &rel, &back);
}

}  // namespace

int DzQueueSurfFaces(const DzSurfModel* model, const DzPosAtt* pose) {
  if (!model || !pose) return 0;
  if (DzImageHooksOn() || DzCaptureHooksOn()) DzCaptureSurf(model, pose);

  DzFrame frame;
  PlacedFrame(&frame, pose);
  int crossesNear;
  if (!BoxVisible(&crossesNear, model, frame)) return 0;

  const bool ortho = DzGetProjectionMode() == DZ_PROJ_ORTHO;
  for (int f = 0; f < model->faceCount; f++) {
    const DzSurfFace& face = model->faces[f];
    DzVector point, normal;
    DzFramePoint(&point, &frame, &face.point);
    DzBodyToWorld(&normal, &frame, &face.normal);
    // Orthographic views look along +z everywhere, so only the normal's z tells.
    bool away = ortho ? normal.z > 0 : DzDot(&normal, &point) > 0;
    if (away) {
      if (face.normalGiven) continue;
      normal = DzVector{-normal.x, -normal.y, -normal.z};
    }
    // The buffer stays until the work areas are reset: the node refers to it. Vertices
    // go into eye space face by face, straight into it: the model itself is not written.
    DzVector* vertices =
        static_cast<DzVector*>(DzWorkAllocQueued(size_t(face.vertexCount) * sizeof(DzVector), alignof(DzVector)));
    if (!vertices) return 1;
    for (int i = 0; i < face.vertexCount; i++) DzFramePoint(&vertices[i], &frame, &model->vertices[face.indices[i]].position);
    DzNode* node = DzNewNode(DZ_NODE_POLYGON, point.z);
    if (!node) return 1;
    node->colour = face.colour;
    DzPolygonPayload* payload = DzNodePayload<DzPolygonPayload>(node);
    payload->crossesNear = crossesNear;
    payload->count = face.vertexCount;
    payload->vertices = vertices;
    payload->shaded = face.unshaded ? 0 : 1;
    payload->centre = point;
    payload->normal = normal;
  }
  return 0;
}

// The pose is pushed so that DzPolygon3Now places the flattened faces; everything after
// the push goes through the current model-to-eye frame alone, which already holds the pose.
int DzDrawSurfShadow(const DzSurfModel* model, const DzPosAtt* pose) {
  if (!model || !pose) return 0;
  if (DzPushTransform(pose) != 0) return 1;  // nothing pushed, so nothing to pop
  DzFrame rel;
  DzFrameRelative(&rel, DzGetModelFrame(), DzGetShadowFrame());
  const DzFrame& toEye = *DzGetModelToEye();

  DzVector corners[8];
  for (int k = 0; k < 8; k++) {
    DzVector flat;
    Flatten(&flat, rel, model->corners[k]);
    DzFramePoint(&corners[k], &toEye, &flat);
  }
  int crossesNear;
  if (!DzTestVisible(&crossesNear, 8, corners)) {
    DzPopTransform();
    return 0;
  }

  DzWorkMark mark;
  DzVector* flat = static_cast<DzVector*>(DzWorkMarkAlloc(&mark, size_t(model->vertexCount) * sizeof(DzVector)));
  DzVector* facePoints = static_cast<DzVector*>(WorkArray(size_t(LargestFace(model)), sizeof(DzVector)));
  int result = 0;
  if (flat && facePoints) {
    for (int v = 0; v < model->vertexCount; v++) Flatten(&flat[v], rel, model->vertices[v].position);
    for (int f = 0; f < model->faceCount; f++) {
      const DzSurfFace& face = model->faces[f];
      if (face.normalGiven) {
        DzVector up;
        DzBodyToWorld(&up, &rel, &face.normal);
        if (up.y <= 0) continue;  // faces the ground: its shadow is that of the faces above it
      }
      for (int i = 0; i < face.vertexCount; i++) facePoints[i] = flat[face.indices[i]];
      DzPolygon3Now(face.vertexCount, facePoints, kShadowColour);
    }
  } else {
    result = 1;
  }
  DzWorkRelease(mark);
  DzPopTransform();
  return result;
}

int DzCaptureSurf(const DzSurfModel* model, const DzPosAtt* pose) {
  if (!model || !pose) return 0;
  const DzImageHooks* image = DzImageHooksOn();
  const DzCaptureHooks* capture = DzCaptureHooksOn();
  DzFrame frame;
  PlacedFrame(&frame, pose);
  int crossesNear;
  if (!BoxVisible(&crossesNear, model, frame) && !capture) return 0;

  for (int v = 0; v < model->vertexCount; v++) {
    DzFramePoint(&model->work[v].position, &frame, &model->vertices[v].position);
    DzBodyToWorld(&model->work[v].normal, &frame, &model->vertices[v].normal);
    model->work[v].smooth = model->vertices[v].smooth;
  }
  for (int f = 0; f < model->faceCount; f++) {
    const DzSurfFace& face = model->faces[f];
    const size_t bytes = size_t(face.vertexCount) * sizeof(DzVector);
    DzWorkMark mark;
    DzVector* positions = static_cast<DzVector*>(DzWorkMarkAlloc(&mark, bytes));
    DzVector* normals = static_cast<DzVector*>(DzWorkAlloc(bytes));
    if (!positions || !normals) {
      DzWorkRelease(mark);
      return 1;
    }
    DzVector point, normal;
    DzFramePoint(&point, &frame, &face.point);
    DzBodyToWorld(&normal, &frame, &face.normal);
    // The capture keeps back faces too; the image renderer is spared faces that look away.
    if (capture || !face.normalGiven || DzDot(&normal, &point) <= 0) {
      int smooth = 0;
      for (int i = 0; i < face.vertexCount; i++) {
        const DzSurfVertex& vertex = model->work[face.indices[i]];
        positions[i] = vertex.position;
        normals[i] = vertex.normal;
        smooth |= vertex.smooth;
      }
      // Eye-space positions and vertex normals, lit unless unshaded, smooth when any
      // vertex is.
      if (image) {
        image->setLighting(face.unshaded ? 0 : 1);
        if (!face.normalGiven) image->polygon(DZ_DEPTH_TEST_ON, face.vertexCount, positions, face.colour);
        else if (smooth) image->polygonSmoothFacing(face.vertexCount, positions, normals, &normal, face.colour);
        else image->polygonFacing(face.vertexCount, positions, &normal, face.colour);
      }
      if (capture) {
        if (!face.normalGiven) capture->polygon(face.vertexCount, positions, face.colour);
        else if (smooth) capture->polygonSmoothFacing(face.vertexCount, positions, normals, &normal, face.colour);
        else capture->polygonFacing(face.vertexCount, positions, &normal, face.colour);
      }
    }
    DzWorkRelease(mark);
  }
  return 0;
}
